/*
 * Widget for the central record list: a title button with a status menu, a table over the
 * controller's model, a column of action buttons on the right, and a formula label that is shown
 * only when the controller asks for it. User actions such as header clicks, double clicks, F5 and
 * F3, button presses and menu choices are forwarded to the ControlLista member. The controller's
 * signals drive the redraw: a view switch rebuilds the buttons and columns, a column change or a
 * model reset reapplies column visibility and widths, and a row change moves the selection. The
 * m_sincronizando flag stops a selection move made by seleccionarFila from being sent back to the
 * controller. EncabezadoRejilla draws its own sort mark from the model's sort column, and
 * DialogoFiltroRejilla collects one filter text per field plus one match mode.
 */
#include "shell/vistas/ui/ListaRegistros.h"

#include "common/ui/AnchoColumnas.h"

#include "common/modulo/Modulo.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq {

// ---- EncabezadoRejilla ----

EncabezadoRejilla::EncabezadoRejilla(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // Header clicks reach the controller through ClickTitulo. Qt's own sort indicator is turned
    // off because paintSection draws its own mark instead.
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void EncabezadoRejilla::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The style may leave the painter clipped; the mark is drawn with the state as it came.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // Only a ModeloLista model gets a mark, and only on its current sort column; any other section
    // is painted just as the base class painted it.
    const auto *modelo = qobject_cast<const ModeloLista *>(model());
    if (!modelo || modelo->columnaOrden() != logicalIndex)
        return;
    constexpr int lado = 12;
    // Places a 12 px square 1 px in from the section's right edge and 3 px from its top. For
    // example, with rect.right() at 199 and top at 0, the square spans x 186 to 197 and y 3 to 14;
    // the triangle then uses x 188 to 195, a centre at 191, and y from 6 to 11.
    const QRect marca(rect.right() - 1 - lado, rect.top() + 3, lado, lado);
    painter->save();
    painter->fillRect(marca, palette().color(QPalette::Active, QPalette::Highlight));
    const bool descendente = modelo->ordenActual() == Qt::DescendingOrder;
    const int izquierda = marca.left() + 2;
    const int derecha = marca.right() - 2;
    const int centro = marca.center().x();
    const int arriba = marca.top() + 3;
    const int abajo = marca.bottom() - 3;
    QPolygon triangulo;
    // In descending order the apex points down; in ascending order it points up.
    if (descendente)
        triangulo << QPoint(izquierda, arriba) << QPoint(derecha, arriba) << QPoint(centro, abajo);
    else
        triangulo << QPoint(izquierda, abajo) << QPoint(derecha, abajo) << QPoint(centro, arriba);
    painter->setPen(Qt::gray);
    painter->setBrush(Qt::white);
    painter->drawPolygon(triangulo);
    painter->restore();
}

// ---- DialogoFiltroRejilla ----

DialogoFiltroRejilla::DialogoFiltroRejilla(const QList<QPair<QString, QString>> &campos,
                                           const QList<CondicionFiltro> &actual, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Filtros"));
    auto *capa = new QVBoxLayout(this);
    auto *formulario = new QFormLayout;
    for (const auto &campo : campos) {
        auto *texto = new QLineEdit(this);
        texto->setObjectName(campo.first);
        // If several conditions name the same field, the last one's text stays in the box.
        for (const CondicionFiltro &c : actual) {
            if (c.campo == campo.first)
                texto->setText(c.texto);
        }
        QString titulo = campo.second;
        // In column titles "~" marks a line break; here it becomes a space so that the form label
        // stays on one line.
        titulo.replace(u'~', u' ');
        formulario->addRow(titulo + u':', texto);
        m_textos << qMakePair(campo.first, texto);
    }
    capa->addLayout(formulario);
    m_modo = new QComboBox(this);
    m_modo->addItem(QStringLiteral("Al inicio"), int(CondicionFiltro::Modo::Inicio));
    m_modo->addItem(QStringLiteral("En cualquier parte"), int(CondicionFiltro::Modo::Contiene));
    m_modo->addItem(QStringLiteral("Exacta"), int(CondicionFiltro::Modo::Exacto));
    // The match mode is read only from the first condition. This works because condiciones() gives
    // every condition the same mode.
    if (!actual.isEmpty())
        m_modo->setCurrentIndex(m_modo->findData(int(actual.first().modo)));
    auto *modo = new QFormLayout;
    modo->addRow(QStringLiteral("Coincidencia:"), m_modo);
    capa->addLayout(modo);
    auto *botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QPushButton *limpiar =
        botones->addButton(QStringLiteral("Limpiar"), QDialogButtonBox::ResetRole);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Limpiar only empties the text boxes. It leaves the mode as it is, and because it has
    // ResetRole it does not close the dialog.
    connect(limpiar, &QPushButton::clicked, this, [this] {
        for (const auto &texto : m_textos)
            texto.second->clear();
    });
    capa->addWidget(botones);
}

// Only non-empty boxes produce a condition, and each one gets the single mode from the combo box.
// If every box is blank the list is empty.
QList<CondicionFiltro> DialogoFiltroRejilla::condiciones() const
{
    QList<CondicionFiltro> out;
    const auto modo = static_cast<CondicionFiltro::Modo>(m_modo->currentData().toInt());
    for (const auto &texto : m_textos) {
        if (!texto.second->text().isEmpty())
            out << CondicionFiltro{texto.first, texto.second->text(), modo};
    }
    return out;
}

// A field name that has no text box is ignored.
void DialogoFiltroRejilla::setTexto(const QString &campo, const QString &texto)
{
    for (const auto &t : m_textos) {
        if (t.first == campo)
            t.second->setText(texto);
    }
}

void DialogoFiltroRejilla::setModo(CondicionFiltro::Modo modo)
{
    m_modo->setCurrentIndex(m_modo->findData(int(modo)));
}

// ---- ListaRegistros ----

ListaRegistros::ListaRegistros(Modulo &modulo, QWidget *parent)
    : QWidget(parent)
    , m_control(modulo)
{
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);

    m_barraTitulo = new QWidget(this);
    auto *capaTitulo = new QHBoxLayout(m_barraTitulo);
    capaTitulo->setContentsMargins(4, 2, 4, 2);
    lblTitulo = new QToolButton(m_barraTitulo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAutoRaise(true);
    lblTitulo->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont fuente = lblTitulo->font();
    fuente.setBold(true);
    // The title is set in bold at 1.3 times the widget's normal point size.
    fuente.setPointSizeF(fuente.pointSizeF() * 1.3);
    lblTitulo->setFont(fuente);
    capaTitulo->addWidget(lblTitulo);
    capaTitulo->addStretch();
    capa->addWidget(m_barraTitulo);

    mnuEstatus = new QMenu(this);
    auto *grupo = new QActionGroup(this);
    grupo->setExclusive(true);
    const QList<OpcionEstatus> &opciones = opcionesEstatus();
    // Each status option becomes one checkable action in an exclusive group. The captured index i
    // is the option's position in opcionesEstatus, and actEstatus keeps the same order so that
    // actualizarMenus can check the action whose index matches.
    for (int i = 0; i < opciones.size(); ++i) {
        QAction *accion = mnuEstatus->addAction(opciones[i].texto);
        accion->setCheckable(true);
        grupo->addAction(accion);
        connect(accion, &QAction::triggered, this, [this, i] { m_control.ElegirEstatus(i); });
        actEstatus << accion;
    }

    mnuUsuarioActivo = new QMenu(this);
    actUsuarioActivo = mnuUsuarioActivo->addAction(QStringLiteral("Documentos del usuario activo"));
    actUsuarioActivo->setCheckable(true);
    connect(actUsuarioActivo, &QAction::triggered, this,
            [this] { m_control.DocumentosUsuarioActivo(); });
    m_barraTitulo->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context menu on the title bar opens only when the controller reports an active-user menu
    // for the current view.
    connect(m_barraTitulo, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (m_control.tieneMenuUsuarioActivo())
            mnuUsuarioActivo->popup(m_barraTitulo->mapToGlobal(p));
    });

    auto *centro = new QHBoxLayout;
    wwdbgRegistros = new QTableView(this);
    wwdbgRegistros->setObjectName(QStringLiteral("wwdbgRegistros"));
    wwdbgRegistros->setHorizontalHeader(new EncabezadoRejilla(wwdbgRegistros));
    wwdbgRegistros->setModel(&m_control.modelo());
    wwdbgRegistros->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwdbgRegistros->setSelectionMode(QAbstractItemView::SingleSelection);
    wwdbgRegistros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwdbgRegistros->setWordWrap(false);
    // Rows are one font line plus 6 px tall, and the header is tall enough for two lines, so
    // titles split at "~" still fit.
    wwdbgRegistros->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    wwdbgRegistros->horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 8);
    centro->addWidget(wwdbgRegistros, 1);

    bgDerecho = new QWidget(this);
    bgDerecho->setObjectName(QStringLiteral("bgDerecho"));
    m_capaBotones = new QVBoxLayout(bgDerecho);
    m_capaBotones->setContentsMargins(2, 2, 2, 2);
    m_capaBotones->addStretch();
    centro->addWidget(bgDerecho);
    capa->addLayout(centro, 1);

    lblSaldoFinal = new QLabel(QStringLiteral("Saldo Final = Modificado - Ejercido"), this);
    lblSaldoFinal->setFrameShape(QFrame::Panel);
    lblSaldoFinal->setVisible(false);
    capa->addWidget(lblSaldoFinal);

    connect(wwdbgRegistros->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int columna) { m_control.ClickTitulo(columna); });
    connect(wwdbgRegistros, &QTableView::doubleClicked, this,
            [this](const QModelIndex &) { m_control.AbrirRegistro(); });
    wwdbgRegistros->installEventFilter(this);
    // A row change is forwarded unless seleccionarFila is the one moving the selection. Without
    // that check, a row change coming from the controller would be sent straight back to it. An
    // invalid index is reported as -1.
    connect(wwdbgRegistros->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                if (!m_sincronizando)
                    m_control.setFilaActual(actual.isValid() ? actual.row() : -1);
            });

    connect(&m_control, &ControlLista::vistaCambiada, this,
            [this](Vista vista, const QString &titulo) {
                lblTitulo->setText(titulo);
                const bool documentos = m_control.tieneMenuUsuarioActivo();
                lblTitulo->setMenu(documentos ? mnuEstatus : nullptr);
                lblTitulo->setPopupMode(documentos ? QToolButton::InstantPopup
                                                   : QToolButton::DelayedPopup);
                lblSaldoFinal->setVisible(m_control.etiquetaSaldoVisible());
                construirBotones();
                aplicarColumnas();
                wwdbgRegistros->setFocus();
                Q_EMIT vistaCambiada(vista, titulo);
            });
    connect(&m_control, &ControlLista::columnasCambiadas, this, &ListaRegistros::aplicarColumnas);
    connect(&m_control, &ControlLista::menusCambiados, this, &ListaRegistros::actualizarMenus);
    connect(&m_control, &ControlLista::filaActualCambiada, this, &ListaRegistros::seleccionarFila);
    // A model reset clears the table's hidden-column state and its selection, so both the columns
    // and the controller's current row are applied again afterwards.
    connect(&m_control.modelo(), &QAbstractItemModel::modelReset, this, [this] {
        aplicarColumnas();
        seleccionarFila(m_control.filaActual());
    });
}

ListaRegistros::~ListaRegistros() = default;

// Handles F5 and F3 only for the grid and only while it is enabled. Returning true stops the key
// from going any further; every other event goes to the base filter.
bool ListaRegistros::eventFilter(QObject *objeto, QEvent *evento)
{
    // F5 lists the document view again and F3 opens its search, while the grid has the keys.
    if (objeto == wwdbgRegistros && wwdbgRegistros->isEnabled() &&
        evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_F5) {
            m_control.Actualizar();
            return true;
        }
        if (tecla == Qt::Key_F3) {
            m_control.Buscar();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// The optional icono callback is tried first with the button's image number. The style's standard
// icon is used when there is no callback or when it returns a null icon.
QIcon ListaRegistros::iconoDe(BotonLista boton) const
{
    if (icono) {
        const QIcon propio = icono(imagenBoton(boton));
        if (!propio.isNull())
            return propio;
    }
    // The starting value gives a value outside the enum the same icon as Filtros.
    QStyle::StandardPixmap estandar = QStyle::SP_FileDialogContentsView;
    switch (boton) {
    case BotonLista::Filtros:
        estandar = QStyle::SP_FileDialogContentsView;
        break;
    case BotonLista::PersonalizarVista:
        estandar = QStyle::SP_FileDialogDetailedView;
        break;
    case BotonLista::Actualizar:
    case BotonLista::RevisarPendientes:
        estandar = QStyle::SP_BrowserReload;
        break;
    case BotonLista::BuscarRequisicion:
    case BotonLista::BuscarCotizacion:
        estandar = QStyle::SP_FileDialogInfoView;
        break;
    case BotonLista::FiltrarDepartamento:
        estandar = QStyle::SP_DirIcon;
        break;
    case BotonLista::Exportar:
        estandar = QStyle::SP_DialogSaveButton;
        break;
    }
    return style()->standardIcon(estandar);
}

// Deletes the previous view's buttons before building the new ones. Inserting at increasing
// positions stacks the buttons, in list order, above the stretch that the constructor added. Each
// button's enabled state is read once, when it is built.
void ListaRegistros::construirBotones()
{
    for (QToolButton *boton : m_botones)
        delete boton;
    m_botones.clear();
    int posicion = 0;
    for (BotonLista tipo : m_control.botones()) {
        auto *boton = new QToolButton(bgDerecho);
        const QString caption = captionBoton(tipo);
        boton->setText(caption);
        boton->setToolTip(caption);
        boton->setAccessibleName(caption);
        boton->setIcon(iconoDe(tipo));
        boton->setIconSize(QSize(24, 24));
        boton->setAutoRaise(true);
        boton->setEnabled(m_control.botonHabilitado(tipo));
        connect(boton, &QToolButton::clicked, this, [this, tipo] { pulsar(tipo); });
        m_capaBotones->insertWidget(posicion++, boton);
        m_botones << boton;
    }
}

// Filtros is the only button handled in this widget, because it needs the dialog; every other
// button goes straight to the controller.
void ListaRegistros::pulsar(BotonLista boton)
{
    switch (boton) {
    case BotonLista::Filtros:
        Filtros();
        break;
    case BotonLista::PersonalizarVista:
        m_control.PersonalizarVista();
        break;
    case BotonLista::Actualizar:
        m_control.Actualizar();
        break;
    case BotonLista::BuscarRequisicion:
    case BotonLista::BuscarCotizacion:
        m_control.Buscar();
        break;
    case BotonLista::FiltrarDepartamento:
        m_control.FiltrarDepartamentos();
        break;
    case BotonLista::Exportar:
        m_control.ExportarExcel();
        break;
    case BotonLista::RevisarPendientes:
        m_control.RevisarPendientes();
        break;
    }
}

// Does nothing while the model is not open. Only those filter fields that are a column of the
// current model are offered, each labelled with that column's title. The module's automatic close
// is switched off while the modal dialog runs and switched back on afterwards, whether the dialog
// was accepted or cancelled.
void ListaRegistros::Filtros()
{
    ModeloLista &modelo = m_control.modelo();
    if (!modelo.abierto())
        return;
    QList<QPair<QString, QString>> campos;
    for (const QString &campo : m_control.CamposFiltro()) {
        const int columna = modelo.columna(campo);
        if (columna >= 0)
            campos << qMakePair(campo, modelo.columnas()[columna].titulo);
    }
    DialogoFiltroRejilla dialogo(campos, modelo.filtro(), this);
    m_control.modulo().HabilitarCierreAut(false);
    const bool aceptado = dialogo.exec() == QDialog::Accepted;
    m_control.modulo().HabilitarCierreAut(true);
    if (aceptado)
        m_control.Filtrar(dialogo.condiciones());
}

// Visibility is taken from the controller column by column. Only visible columns are sized, using
// the check box content type for check box columns and otherwise a type derived from the field
// name, together with the controller's width for that column.
void ListaRegistros::aplicarColumnas()
{
    const ModeloLista &modelo = m_control.modelo();
    for (int c = 0; c < modelo.columnCount(); ++c) {
        const bool visible = m_control.columnaVisible(c);
        wwdbgRegistros->setColumnHidden(c, !visible);
        if (visible) {
            const ModeloLista::Columna &columna = modelo.columnas()[c];
            ui::ajustarColumna(wwdbgRegistros, c,
                               columna.casilla ? ui::Contenido::Casilla
                                               : ui::contenidoDeCampo(columna.campo),
                               m_control.anchoColumna(c));
        }
    }
}

void ListaRegistros::actualizarMenus()
{
    actUsuarioActivo->setChecked(m_control.usuarioActivoMarcado());
    for (int i = 0; i < actEstatus.size(); ++i)
        actEstatus[i]->setChecked(i == m_control.estatusMarcado());
}

// A row outside 0 to rowCount()-1, including -1, clears the current index. Otherwise the first
// visible column is used; for example, if columns 0 and 1 are hidden, the index points at column
// 2.
void ListaRegistros::seleccionarFila(int fila)
{
    m_sincronizando = true;
    const ModeloLista &modelo = m_control.modelo();
    if (fila < 0 || fila >= modelo.rowCount()) {
        wwdbgRegistros->selectionModel()->clearCurrentIndex();
    } else {
        int columna = 0;
        while (columna < modelo.columnCount() && wwdbgRegistros->isColumnHidden(columna))
            ++columna;
        const QModelIndex indice = modelo.index(fila, qMin(columna, modelo.columnCount() - 1));
        wwdbgRegistros->selectionModel()->setCurrentIndex(
            indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        wwdbgRegistros->scrollTo(indice);
    }
    // The flag is lowered only after the selection and scrolling are finished, so every
    // currentRowChanged signal raised along the way is ignored.
    m_sincronizando = false;
}

} // namespace rq

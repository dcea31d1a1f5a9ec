/*
 * Qt windows over the ArtsUnidsPresu and DeptosArts lists. Each window builds its toolbar with
 * nuevaBarraCatalogo, binds RejillaEditable grids to the TablaEditable models of its list, and
 * forwards the toolbar clicks connected by conectarBarra to the list object. Before any action
 * that would change or leave the current rows, a grid first finishes its open edit with
 * terminarEdicion or posts its pending row with postPendiente. A refusal stops the action and puts
 * the year or department picker back without firing its signal. FormShow opens the list's
 * transaction and FormClose has the list roll back what Guardar did not store.
 */
#include "budget/informacion/ui/TfmArtsUnidsPresu.h"

#include "budget/informacion/PresupuestoUnidades.h"
#include "common/host/ServiciosHost.h"
#include "common/tablas/ui/RejillaEditable.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto {

namespace {

// With the ActionsContextMenu policy, right-clicking the grid lists every QAction added to it,
// such as the catalogue action below.
catalogos::RejillaEditable *rejillaLista(QWidget *padre, catalogos::TablaEditable &tabla,
                                         const char *nombre)
{
    auto *rejilla = new catalogos::RejillaEditable(padre);
    rejilla->setObjectName(QString::fromLatin1(nombre));
    rejilla->setTabla(&tabla);
    rejilla->setContextMenuPolicy(Qt::ActionsContextMenu);
    return rejilla;
}

// The action is parented to the grid it is built for; adding it to another grid shows the same
// action there without creating a copy.
QAction *accionCatalogo(QWidget *rejilla)
{
    auto *accion = new QAction(
        QStringLiteral("Actualizar catálogo de artículos y líneas de artículos"), rejilla);
    rejilla->addAction(accion);
    return accion;
}

} // namespace

// ---------------------------------------------------------------- unit budgets

TfmArtsUnidsPresu::TfmArtsUnidsPresu(Database &database, QWidget *parent)
    : VentanaModulo(parent)
    , catalogos::BarraCatalogo(catalogos::nuevaBarraCatalogo(
          this, QStringLiteral("Guardar y cerrar"), QStringLiteral("Modificar")))
    , m_lista(database)
{
    setWindowTitle(QStringLiteral("Presupuesto de unidades por artículo"));
    tbSalir->setToolTip(QStringLiteral("Cancelar y salir"));
    // The years offered come from AnosPresupuesto with today's year, and FormShow later selects
    // today's year among them.
    dblcAno = new QComboBox(this);
    dblcAno->setObjectName(QStringLiteral("dblcAno"));
    dblcAno->addItems(AnosPresupuesto(QDate::currentDate().year()));
    pcPrincipal = new QTabWidget(this);
    auto *pestana = new QWidget(pcPrincipal);
    dbgRegistros = rejillaLista(pestana, m_lista.tabla(), "dbgRegistros");
    auto *capa = new QVBoxLayout(pestana);
    capa->addWidget(dbgRegistros);
    pcPrincipal->addTab(pestana, QStringLiteral("Presupuesto de unidades de artículos por año"));
    miActualizarCatalogo = accionCatalogo(dbgRegistros);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbBotonera);
    auto *ano = new QFormLayout;
    ano->addRow(QStringLiteral("Año:"), dblcAno);
    layout->addLayout(ano);
    layout->addWidget(pcPrincipal);
    resize(900, 480);

    catalogos::conectarBarra(*this, this);
    // currentIndexChanged fires on changes made by code as well as by the user, so every change
    // made by code is wrapped in a QSignalBlocker to keep it away from dblcAnoChange.
    connect(dblcAno, &QComboBox::currentIndexChanged, this, [this] { dblcAnoChange(); });
    connect(miActualizarCatalogo, &QAction::triggered, this, [this] { RefrescarRegistros(); });
    // The corner button filters instead of selecting every cell.
    if (auto *esquina = dbgRegistros->findChild<QAbstractButton *>()) {
        // Disconnecting everything drops the grid's own select-all connection before the filter
        // handler is attached in its place.
        esquina->disconnect();
        connect(esquina, &QAbstractButton::clicked, this, [this] { dbgRegistrosCornerClick(); });
    }
    // A list read again shows every row.
    connect(&m_lista.tabla(), &QAbstractItemModel::modelReset, this,
            [this] { FiltrarRegistros({}, {}, {}); });
}

void TfmArtsUnidsPresu::dbgRegistrosCornerClick()
{
    // A cell that refused what was typed keeps it: its row is not filtered out of sight.
    if (!dbgRegistros->terminarEdicion())
        return;
    // The filter dialog lives on the stack, and its editors are its children, so they are
    // destroyed with it when this method returns.
    QDialog filtro(this);
    filtro.setWindowTitle(QStringLiteral("Filtro"));
    auto *forma = new QFormLayout(&filtro);
    auto *articulo = new QLineEdit(&filtro);
    auto *unidad = new QLineEdit(&filtro);
    auto *unidades = new QLineEdit(&filtro);
    forma->addRow(QStringLiteral("Nombre del artículo"), articulo);
    forma->addRow(QStringLiteral("Unidad"), unidad);
    forma->addRow(QStringLiteral("Unidades"), unidades);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &filtro);
    forma->addRow(botones);
    connect(botones, &QDialogButtonBox::accepted, &filtro, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, &filtro, &QDialog::reject);
    // Cancel leaves the current filter as it was.
    if (filtro.exec() == QDialog::Accepted)
        FiltrarRegistros(articulo->text(), unidad->text(), unidades->text());
}

void TfmArtsUnidsPresu::FiltrarRegistros(const QString &articulo, const QString &unidad,
                                         const QString &unidades)
{
    catalogos::TablaEditable &t = m_lista.tabla();
    // Columns 0, 1 and 2 are matched against the article, unit and units texts, and a row stays
    // visible only if each non-empty trimmed text appears in its column, ignoring case. Example:
    // article "torn" with unit and units left empty keeps every row whose article contains "TORN"
    // in any case.
    const std::pair<int, QString> filtros[] = {
        {0, articulo.trimmed()}, {1, unidad.trimmed()}, {2, unidades.trimmed()}};
    for (int fila = 0; fila < t.filas(); ++fila) {
        bool visible = true;
        for (const auto &[columna, texto] : filtros)
            if (!texto.isEmpty() &&
                !t.data(t.index(fila, columna)).toString().contains(texto, Qt::CaseInsensitive))
                visible = false;
        // Rows are hidden, not removed, so the row numbers used for navigation and deletes stay
        // the same.
        dbgRegistros->setRowHidden(fila, !visible);
    }
}

void TfmArtsUnidsPresu::FormShow()
{
    {
        // The signal is blocked so that selecting today's year does not run dblcAnoChange, which
        // would post and read rows before Abrir has run.
        const QSignalBlocker bloqueo(dblcAno);
        dblcAno->setCurrentText(QString::number(QDate::currentDate().year()));
    }
    tbEliminar->setEnabled(true);
    // Abrir reports its own failure, and the window opens either way.
    m_lista.Abrir(dblcAno->currentText().toInt());
    dbgRegistros->irAFila(0);
    pcPrincipal->setCurrentIndex(0);
}

void TfmArtsUnidsPresu::RefrescarRegistros()
{
    // If the pending row is refused, nothing is read again and the row keeps its place.
    if (!dbgRegistros->postPendiente())
        return;
    const int fila = dbgRegistros->filaActual();
    // The current record's key is taken before the list is read again, so the list can answer
    // where that record now sits; it is -1 when there is no current row.
    const int id =
        fila >= 0 ? m_lista.tabla().valor(fila, QStringLiteral("PRESUPUESTO_UNID_ID")).asInt() : -1;
    int nueva = -1;
    // mostrandoErrores shows a DbError from the reread; in that case nueva stays -1 and the grid
    // moves to row 0.
    catalogos::mostrandoErrores([&] {
        nueva = m_lista.RefrescarRegistros(dblcAno->currentText().toInt(), id);
        return true;
    });
    dbgRegistros->irAFila(nueva >= 0 ? nueva : 0);
}

void TfmArtsUnidsPresu::dblcAnoChange()
{
    // A cell that refused what was typed keeps it, and a refused pending row keeps its place:
    // either way the list stays on its year.
    if (!dbgRegistros->terminarEdicion() || !m_lista.CambiarAno(dblcAno->currentText().toInt())) {
        const QSignalBlocker bloqueo(dblcAno);
        // Puts back the year the list actually holds, with signals blocked so the correction does
        // not call this method again.
        dblcAno->setCurrentText(QString::number(m_lista.ano()));
        return;
    }
    dbgRegistros->irAFila(0);
}

void TfmArtsUnidsPresu::tbActualizarClick()
{
    // A cell that refused what was typed keeps it, and is refused again first.
    if (dbgRegistros->terminarEdicion())
        m_lista.Actualizar();
}

void TfmArtsUnidsPresu::tbEliminarClick()
{
    // Deletes happen only on the single tab; any other index is ignored.
    if (pcPrincipal->currentIndex() != 0)
        return;
    // A cell that refused what was typed keeps it: nothing is deleted under it.
    if (!dbgRegistros->terminarEdicion())
        return;
    int fila = -1;
    // fila receives the row to show after the reread, and -1 moves the grid to the first row.
    if (m_lista.Eliminar(dbgRegistros->filaActual(), &fila))
        dbgRegistros->irAFila(fila >= 0 ? fila : 0);
}

void TfmArtsUnidsPresu::tbGuardarClick()
{
    // If the pending row is refused, Guardar is never reached, and the window closes only when
    // Guardar succeeds.
    if (dbgRegistros->postPendiente() && m_lista.Guardar())
        accept();
}

void TfmArtsUnidsPresu::tbSalirClick()
{
    reject();
}

void TfmArtsUnidsPresu::FormClose()
{
    // Runs on every close, whether accepted or cancelled, so whatever Guardar did not store is
    // rolled back.
    m_lista.Cerrar();
}

// ---------------------------------------------------------------- articles per department

TfmDeptosArts::TfmDeptosArts(Database &database, QWidget *parent)
    : VentanaModulo(parent)
    , catalogos::BarraCatalogo(catalogos::nuevaBarraCatalogo(
          this, QStringLiteral("Guardar y cerrar"), QStringLiteral("Modificar")))
    , m_lista(database)
{
    setWindowTitle(QStringLiteral("Artículos por departamento"));
    tbSalir->setToolTip(QStringLiteral("Cancelar y salir"));
    dblcRequisitante = new QComboBox(this);
    dblcRequisitante->setObjectName(QStringLiteral("dblcRequisitante"));
    pcPrincipal = new QTabWidget(this);
    // Each tab gets its own grid bound to one of the list's tables, and the lambda returns that
    // grid so the members can keep a pointer to it.
    const auto pestana = [this](catalogos::TablaEditable &tabla, const char *nombre,
                                const QString &titulo) {
        auto *p = new QWidget(pcPrincipal);
        auto *rejilla = rejillaLista(p, tabla, nombre);
        (new QVBoxLayout(p))->addWidget(rejilla);
        pcPrincipal->addTab(p, titulo);
        return rejilla;
    };
    dbgArticulos =
        pestana(m_lista.articulos(), "dbgArticulos", QStringLiteral("Artículos autorizados"));
    dbgLineas =
        pestana(m_lista.lineas(), "dbgLineas", QStringLiteral("Líneas de artículos autorizadas"));
    miActualizarCatalogo = accionCatalogo(dbgArticulos);
    // The same action object serves the context menus of both grids.
    dbgLineas->addAction(miActualizarCatalogo);
    lblNota = new QLabel(QStringLiteral("En caso de no asignar artículos y líneas de artículo por "
                                        "default se autorizan todos al departamento."),
                         this);
    lblNota->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbBotonera);
    auto *depto = new QFormLayout;
    depto->addRow(QStringLiteral("Departamento:"), dblcRequisitante);
    layout->addLayout(depto);
    layout->addWidget(pcPrincipal);
    layout->addWidget(lblNota);
    resize(640, 480);

    catalogos::conectarBarra(*this, this);
    // activated fires only when the user picks an entry, so filling or resetting the combo from
    // code never reaches dblcRequisitanteCloseUp.
    connect(dblcRequisitante, &QComboBox::activated, this,
            [this](int i) { dblcRequisitanteCloseUp(i); });
    connect(miActualizarCatalogo, &QAction::triggered, this, [this] { RefrescarRegistros(); });
}

void TfmDeptosArts::mostrarDepartamentos()
{
    // The combo is rebuilt from the list every time, with each department's id as item data, and
    // its index is set to the list's current department; -1 leaves it with no selection.
    const QSignalBlocker bloqueo(dblcRequisitante);
    dblcRequisitante->clear();
    for (const catalogos::Opcion &d : m_lista.departamentos())
        dblcRequisitante->addItem(d.nombre, d.id);
    dblcRequisitante->setCurrentIndex(m_lista.departamento());
    dbgArticulos->irAFila(0);
    dbgLineas->irAFila(0);
}

void TfmDeptosArts::FormShow()
{
    tbEliminar->setEnabled(true);
    // Abrir's answer is ignored, and the combo is filled from whatever the list holds.
    m_lista.Abrir();
    mostrarDepartamentos();
    pcPrincipal->setCurrentIndex(0);
}

void TfmDeptosArts::RefrescarRegistros()
{
    // Both grids must post, articles first; if the articles grid refuses, the lines grid is not
    // asked.
    if (!dbgArticulos->postPendiente() || !dbgLineas->postPendiente())
        return;
    catalogos::mostrandoErrores([&] {
        // The list keeps its own department, so the combo and grids are redrawn afterwards even
        // when the reread failed.
        m_lista.RefrescarRegistros();
        return true;
    });
    mostrarDepartamentos();
}

void TfmDeptosArts::dblcRequisitanteCloseUp(int indice)
{
    // A cell that refused what was typed keeps it, its edit open where it was: the grids stay
    // on their department.
    if (!dbgArticulos->terminarEdicion() || !dbgLineas->terminarEdicion()) {
        const QSignalBlocker bloqueo(dblcRequisitante);
        dblcRequisitante->setCurrentIndex(m_lista.departamento());
        return;
    }
    // ElegirDepartamento's answer is not checked: mostrarDepartamentos puts the combo on whichever
    // department the list kept.
    m_lista.ElegirDepartamento(indice);
    mostrarDepartamentos();
}

void TfmDeptosArts::tbActualizarClick()
{
    // A cell that refused what was typed keeps it, and is refused again first.
    if (dbgArticulos->terminarEdicion() && dbgLineas->terminarEdicion())
        m_lista.Actualizar();
}

void TfmDeptosArts::tbEliminarClick()
{
    // Index 0 selects the articles grid and any other index the lines grid, matching
    // DeptosArts::tabla.
    const int pestana = pcPrincipal->currentIndex();
    catalogos::RejillaEditable *rejilla = pestana == 0 ? dbgArticulos : dbgLineas;
    // A cell that refused what was typed keeps it: nothing is deleted under it.
    if (!rejilla->terminarEdicion())
        return;
    // The combo and both grids are redrawn only when Eliminar answers true.
    if (m_lista.Eliminar(pestana, rejilla->filaActual()))
        mostrarDepartamentos();
}

void TfmDeptosArts::tbGuardarClick()
{
    // Each grid posts in turn, articles first, and Guardar runs only when both have accepted their
    // pending rows.
    if (dbgArticulos->postPendiente() && dbgLineas->postPendiente() && m_lista.Guardar())
        accept();
}

void TfmDeptosArts::tbSalirClick()
{
    reject();
}

void TfmDeptosArts::FormClose()
{
    m_lista.Cerrar();
}

} // namespace rq::presupuesto

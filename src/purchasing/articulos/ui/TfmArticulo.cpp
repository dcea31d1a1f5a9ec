/*
 * The article window: it builds the General tab, shows the article that busquedas::Articulo loads
 * and writes each user change back through that object. FormShow makes the logic object for
 * ArticuloId, fills the line combo and the key and tax grids, and shows the fields. Leaving the
 * name or sale-unit edit runs the logic's checks. tbGuardarClick ends grid edits, checks the
 * number edits and saves. FormClose detaches the grids and cancels. Column writes are skipped
 * while no logic object exists.
 */
#include "purchasing/articulos/ui/TfmArticulo.h"

#include "common/ui/LimiteCaracteres.h"
#include "db/Formats.h"
#include "common/modulo/Modulo.h"
#include "common/host/ServiciosHost.h"
#include "common/ui/Barra.h"
#include "common/tablas/ui/RejillaEditable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq {

namespace {

// Turns a check box state into the S/N flag the article columns store.
QString siNo(bool marcado)
{
    return marcado ? QStringLiteral("S") : QStringLiteral("N");
}

// A number typed in an edit: null when empty, nothing when it is not a number.
std::optional<Value> numero(const QString &texto)
{
    // Blank or all-space text gives a null Value, so the column is cleared. Other text that
    // parseNumber rejects gives nullopt, and the caller writes nothing.
    if (texto.trimmed().isEmpty())
        return Value();
    Decimal valor;
    if (!formats::parseNumber(texto, &valor))
        return std::nullopt;
    return Value(valor);
}

// "##0.##" and "##0.00".
QString formatoContenido(const Value &v)
{
    if (v.isNull())
        return {};
    // Rounds to two decimals and drops trailing zeros, as "##0.##" does: 3.456 shows as 3.46.
    return v.asDecimal().rounded(2).normalized().toString();
}

QString formatoArancel(const Value &v)
{
    // Always two decimals, as "##0.00"; a null percentage shows an empty edit.
    return v.isNull() ? QString() : formats::number(v.asDecimal(), 2);
}

} // namespace

TfmArticulo::TfmArticulo(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Artículo"));
    QToolBar *barra = catalogos::nuevaBarra(this);
    tbGuardar =
        catalogos::botonBarra(barra, QStringLiteral("Guardar"), QStringLiteral("Guardar y cerrar"));
    tbSalir =
        catalogos::botonBarra(barra, QStringLiteral("Salir"), QStringLiteral("Cancelar y salir"));
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(crearGeneral(), QStringLiteral("General"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    layout->addWidget(PageControl1);
    resize(640, 560);

    connect(tbGuardar, &QToolButton::clicked, this, [this] { tbGuardarClick(); });
    connect(tbSalir, &QToolButton::clicked, this, [this] { tbSalirClick(); });
    // The menu actions used here exist only after crearGeneral ran inside addTab above, so these
    // connections must stay after it.
    connect(miUltimaClave, &QAction::triggered, this, [this] {
        if (m_logica)
            m_logica->UltimaClaveNumerica();
    });
    connect(miUltimaClaveLinea, &QAction::triggered, this, [this] {
        if (m_logica)
            m_logica->UltimaClaveNumericaLinea();
    });
    // Runs last because it connects the edits and combos crearGeneral made.
    conectarControles();
}

QWidget *TfmArticulo::crearGeneral()
{
    auto *pagina = new QWidget(this);
    EditNombre = new QLineEdit(pagina);
    // Each length limit matches the column noted beside it, so typed text does not exceed that
    // column.
    limitarCaracteres(EditNombre, 200); // ARTICULOS.NOMBRE
    dblcLinea = new QComboBox(pagina);
    EditUnidadMedida = new QLineEdit(pagina);
    limitarCaracteres(EditUnidadMedida, 20); // ARTICULOS.UNIDAD_VENTA
    EditUnidadCompra = new QLineEdit(pagina);
    limitarCaracteres(EditUnidadCompra, 20); // ARTICULOS.UNIDAD_COMPRA
    EditContenido = new QLineEdit(pagina);
    EditContenido->setAlignment(Qt::AlignRight);
    // ARTICULOS.CONTENIDO_UNIDAD_COMPRA
    limitarCampoNumero(EditContenido, QStringLiteral("El contenido"), kNumUnidades);
    lblUnidadVenta = new QLabel(pagina);
    cbAlmacenable = new QCheckBox(QStringLiteral("Almacenable"), pagina);
    cbJuego = new QCheckBox(QStringLiteral("Juego (Kit)"), pagina);
    // The kit flag is only shown, never edited here.
    cbJuego->setEnabled(false);
    cbPedimentos = new QCheckBox(QStringLiteral("Pedimentos:"), pagina);
    cbTipoImportacion = new QComboBox(pagina);
    cbTipoImportacion->addItem(QStringLiteral("Siempre importado"), QStringLiteral("S"));
    cbTipoImportacion->addItem(QStringLiteral("Algunas veces importado"), QStringLiteral("N"));
    EditArancel = new QLineEdit(pagina);
    EditArancel->setAlignment(Qt::AlignRight);
    // ARTICULOS.PCTJE_ARANCEL
    limitarCampoNumero(EditArancel, QStringLiteral("El arancel"), kNumPorcentaje);
    cbEstatus = new QComboBox(pagina);
    cbEstatus->addItem(QStringLiteral("Activo"), QStringLiteral("A"));
    // The status combo holds only "Activo" and is disabled, so the status is shown but not
    // changed.
    cbEstatus->setEnabled(false);
    rgSeguimiento = new QGroupBox(QStringLiteral("Seguimiento de las unidades"), pagina);
    rbNormal = new QRadioButton(QStringLiteral("Normal"), rgSeguimiento);
    rbLotes = new QRadioButton(QStringLiteral("Lotes"), rgSeguimiento);
    rbSeries = new QRadioButton(QStringLiteral("Números de serie"), rgSeguimiento);
    auto *seguimiento = new QHBoxLayout(rgSeguimiento);
    for (QRadioButton *rb : {rbNormal, rbLotes, rbSeries})
        seguimiento->addWidget(rb);
    EditDiasGarantia = new QLineEdit(pagina);
    // ARTICULOS.DIAS_GARANTIA, an INTEGER: nine digits always fit.
    limitarCampoNumero(EditDiasGarantia, QStringLiteral("Los días de garantía"),
                       CapacidadNumero{9, 0});
    EditDiasGarantia->setAlignment(Qt::AlignRight);

    dbgClaves = new catalogos::RejillaEditable(pagina);
    dbgImpuestos = new catalogos::RejillaEditable(pagina);
    pmClaves = new QMenu(dbgClaves);
    miUltimaClave =
        pmClaves->addAction(QStringLiteral("Verificar la última clave númerica registrada"));
    miUltimaClaveLinea = pmClaves->addAction(
        QStringLiteral("Verificar la última clave númerica de la linea registrada"));
    // The key grid's right click opens pmClaves at the cursor; the point is mapped from the
    // viewport to the screen because popup takes global coordinates.
    dbgClaves->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgClaves, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmClaves->popup(dbgClaves->viewport()->mapToGlobal(p)); });

    auto *contenido = new QHBoxLayout;
    contenido->addWidget(EditContenido);
    contenido->addWidget(lblUnidadVenta);
    auto *importacion = new QHBoxLayout;
    importacion->addWidget(cbPedimentos);
    importacion->addWidget(cbTipoImportacion);
    auto *banderas = new QHBoxLayout;
    banderas->addWidget(cbAlmacenable);
    banderas->addWidget(cbJuego);
    banderas->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre:"), EditNombre);
    form->addRow(QStringLiteral("Línea de artículo:"), dblcLinea);
    form->addRow(QStringLiteral("Unidad de medida:"), EditUnidadMedida);
    form->addRow(QStringLiteral("Unidad de compra:"), EditUnidadCompra);
    form->addRow(QStringLiteral("Contenido:"), contenido);
    form->addRow(QString(), banderas);
    form->addRow(QString(), importacion);
    form->addRow(QStringLiteral("Arancel (%):"), EditArancel);
    form->addRow(QStringLiteral("Estatus del artículo:"), cbEstatus);
    form->addRow(rgSeguimiento);
    form->addRow(QStringLiteral("Días de garantía:"), EditDiasGarantia);
    auto *rejillas = new QHBoxLayout;
    rejillas->addWidget(dbgClaves, 2);
    rejillas->addWidget(dbgImpuestos, 1);
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(form);
    layout->addLayout(rejillas, 1);
    // The window's eventFilter turns focus leaving these two edits into EditNombreExit and
    // EditUnidadMedidaExit.
    EditNombre->installEventFilter(this);
    EditUnidadMedida->installEventFilter(this);
    return pagina;
}

// Each control writes its column when the user changes it, as a data-aware control does, so
// that opening and saving an article never rewrites what was not touched.
void TfmArticulo::conectarControles()
{
    // Writes reach the logic object only while one exists, between FormShow and FormClose.
    const auto poner = [this](const QString &campo, const Value &valor) {
        if (m_logica)
            m_logica->ponerCampo(campo, valor);
    };
    // textEdited fires on typing, not on the setText calls of MostrarArticulo, so showing an
    // article writes nothing.
    connect(EditUnidadCompra, &QLineEdit::textEdited, this, [poner](const QString &t) {
        poner(QStringLiteral("UNIDAD_COMPRA"), catalogos::textoONulo(t));
    });
    connect(EditUnidadMedida, &QLineEdit::textEdited, this, [this, poner](const QString &t) {
        poner(QStringLiteral("UNIDAD_VENTA"), catalogos::textoONulo(t));
        // The label beside the content edit follows the sale unit as it is typed.
        lblUnidadVenta->setText(t);
    });
    connect(EditContenido, &QLineEdit::textEdited, this, [poner](const QString &t) {
        // Text that is not a number is ignored here; tbGuardarClick stops the save while such text
        // is left.
        if (const auto v = numero(t))
            poner(QStringLiteral("CONTENIDO_UNIDAD_COMPRA"), *v);
    });
    connect(EditArancel, &QLineEdit::textEdited, this, [poner](const QString &t) {
        if (const auto v = numero(t))
            poner(QStringLiteral("PCTJE_ARANCEL"), *v);
    });
    // A blank edit stores null; a number is stored as an int.
    connect(EditDiasGarantia, &QLineEdit::textEdited, this, [poner](const QString &t) {
        // Read as every number edit reads ("1,500" too); the edit keeps it to nine digits.
        if (const auto v = numero(t))
            poner(QStringLiteral("DIAS_GARANTIA"),
                  v->isNull() ? Value() : Value(static_cast<int>(v->asDecimal().toInt64())));
    });
    // clicked comes from the user, not from setChecked, so only real changes are written.
    connect(cbAlmacenable, &QCheckBox::clicked, this,
            [poner](bool marcado) { poner(QStringLiteral("ES_ALMACENABLE"), siNo(marcado)); });
    connect(cbPedimentos, &QCheckBox::clicked, this,
            [poner](bool marcado) { poner(QStringLiteral("ES_IMPORTADO"), siNo(marcado)); });
    // activated fires only on a user choice; the item's data, S or N, is stored.
    connect(cbTipoImportacion, &QComboBox::activated, this, [this, poner](int) {
        poner(QStringLiteral("ES_SIEMPRE_IMPORTADO"), cbTipoImportacion->currentData().toString());
    });
    // The line goes to ElegirLinea rather than straight into a column, so the logic object handles
    // the change.
    connect(dblcLinea, &QComboBox::activated, this, [this](int) {
        if (m_logica)
            m_logica->ElegirLinea(dblcLinea->currentData().toInt());
    });
    // Each radio stores its one-letter code in SEGUIMIENTO; these codes must match the ones
    // MostrarArticulo compares.
    const std::pair<QRadioButton *, const char *> radios[] = {
        {rbNormal, "N"}, {rbLotes, "L"}, {rbSeries, "S"}};
    for (const auto &[radio, valor] : radios) {
        connect(radio, &QRadioButton::clicked, this, [poner, v = QString::fromLatin1(valor)] {
            poner(QStringLiteral("SEGUIMIENTO"), v);
        });
    }
}

void TfmArticulo::FormShow()
{
    // Aceptado is reset on every showing and set only by a successful save.
    Aceptado = false;
    // Each showing makes a fresh logic object on IBDatabase1 of Form1 and loads the article of
    // ArticuloId into it.
    m_logica = std::make_unique<busquedas::Articulo>(Form1().IBDatabase1);
    m_logica->ArticuloId = ArticuloId;
    m_logica->CargarArticulo();
    // The line combo is refilled before MostrarArticulo, which looks the article's line up in it.
    dblcLinea->clear();
    for (const catalogos::Opcion &linea : m_logica->lineas())
        dblcLinea->addItem(linea.nombre, linea.id);
    // The grids show the logic object's own tables, so FormClose must detach them before that
    // object goes.
    dbgClaves->setTabla(&m_logica->claves());
    dbgImpuestos->setTabla(&m_logica->impuestos());
    // A read-only tracking locks both the tracking radios and the warranty days.
    const bool soloLectura = m_logica->seguimientoSoloLectura();
    rgSeguimiento->setEnabled(!soloLectura);
    EditDiasGarantia->setReadOnly(soloLectura);
    MostrarArticulo();
    PageControl1->setCurrentIndex(0);
    EditNombre->setFocus();
}

void TfmArticulo::MostrarArticulo()
{
    const busquedas::Articulo &a = *m_logica;
    EditNombre->setText(a.campo(QStringLiteral("NOMBRE")).asString());
    const int linea = a.campo(QStringLiteral("LINEA_ARTICULO_ID")).asInt();
    // A line id of 0 or less, or one missing from the combo, leaves no item selected (index -1).
    dblcLinea->setCurrentIndex(linea > 0 ? dblcLinea->findData(linea) : -1);
    EditUnidadMedida->setText(a.campo(QStringLiteral("UNIDAD_VENTA")).asString());
    lblUnidadVenta->setText(EditUnidadMedida->text());
    EditUnidadCompra->setText(a.campo(QStringLiteral("UNIDAD_COMPRA")).asString());
    EditContenido->setText(formatoContenido(a.campo(QStringLiteral("CONTENIDO_UNIDAD_COMPRA"))));
    cbAlmacenable->setChecked(a.campo(QStringLiteral("ES_ALMACENABLE")).asString() ==
                              QStringLiteral("S"));
    cbJuego->setChecked(a.campo(QStringLiteral("ES_JUEGO")).asString() == QStringLiteral("S"));
    cbPedimentos->setChecked(a.campo(QStringLiteral("ES_IMPORTADO")).asString() ==
                             QStringLiteral("S"));
    // An unknown or null value finds no item, and the combo shows blank.
    cbTipoImportacion->setCurrentIndex(
        cbTipoImportacion->findData(a.campo(QStringLiteral("ES_SIEMPRE_IMPORTADO")).asString()));
    EditArancel->setText(formatoArancel(a.campo(QStringLiteral("PCTJE_ARANCEL"))));
    // Only status A has an item; any other status shows blank.
    cbEstatus->setCurrentIndex(
        a.campo(QStringLiteral("ESTATUS")).asString() == QStringLiteral("A") ? 0 : -1);
    const QString seguimiento = a.campo(QStringLiteral("SEGUIMIENTO")).asString();
    // One radio is checked for N, L or S; any other value leaves all three unchecked.
    rbNormal->setChecked(seguimiento == QStringLiteral("N"));
    rbLotes->setChecked(seguimiento == QStringLiteral("L"));
    rbSeries->setChecked(seguimiento == QStringLiteral("S"));
    const Value dias = a.campo(QStringLiteral("DIAS_GARANTIA"));
    EditDiasGarantia->setText(dias.isNull() ? QString() : QString::number(dias.asInt()));
}

bool TfmArticulo::EditNombreExit()
{
    // The flag makes a nested call during SalirNombre return true at once, without a second check.
    if (!m_logica || m_saliendoNombre)
        return true;
    m_saliendoNombre = true;
    const bool ok = m_logica->SalirNombre(EditNombre->text());
    m_saliendoNombre = false;
    // On success the window takes the logic object's ArticuloId and shows every field again from
    // it.
    if (ok) {
        ArticuloId = m_logica->ArticuloId;
        MostrarArticulo();
    } else {
        // The focus is put back on the name through a zero timer, so it happens after the focus
        // change now in progress.
        QTimer::singleShot(0, EditNombre, [this] { EditNombre->setFocus(); });
    }
    return ok;
}

void TfmArticulo::EditUnidadMedidaExit()
{
    if (!m_logica)
        return;
    // Afterwards only the purchase unit is read back, so whatever SalirUnidadMedida put in
    // UNIDAD_COMPRA shows in its edit.
    m_logica->SalirUnidadMedida(EditUnidadMedida->text());
    EditUnidadCompra->setText(m_logica->campo(QStringLiteral("UNIDAD_COMPRA")).asString());
}

void TfmArticulo::tbGuardarClick()
{
    if (!m_logica)
        return;
    // Open grid edits are ended first so their rows are part of what is saved.
    dbgClaves->terminarEdicion();
    dbgImpuestos->terminarEdicion();
    // A text that is no number was never taken: saving would keep the last number typed.
    if (!numerosCapturados({{EditContenido, QStringLiteral("El contenido")},
                            {EditArancel, QStringLiteral("El arancel")},
                            {EditDiasGarantia, QStringLiteral("Los días de garantía")}}))
        return;
    // The name is passed as typed; on success the id is kept for the caller and the window closes
    // as accepted.
    if (m_logica->GuardarArticulo(EditNombre->text())) {
        ArticuloId = m_logica->ArticuloId;
        Aceptado = true;
        accept();
        return;
    }
    // After a failed save, the focus moves to the name only when the name is empty.
    if (EditNombre->text().isEmpty())
        EditNombre->setFocus();
}

void TfmArticulo::tbSalirClick()
{
    reject();
}

void TfmArticulo::FormClose()
{
    if (!m_logica)
        return;
    // The grids are detached before the logic object is dropped, since they point into its tables.
    dbgClaves->setTabla(nullptr);
    dbgImpuestos->setTabla(nullptr);
    // The next FormShow makes a new logic object, so nothing carries over from this one.
    m_logica->CancelarArticulo();
    m_logica.reset();
}

bool TfmArticulo::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a control is moving to another one of the window; a message box or another
    // window taking the focus, or the window closing, is not.
    const auto salir = [event] {
        if (event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(event)->reason();
        return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
    };
    // The checks run only while the window is visible; the event always goes on to the base
    // filter.
    if (isVisible() && salir()) {
        if (watched == EditNombre)
            EditNombreExit();
        else if (watched == EditUnidadMedida)
            EditUnidadMedidaExit();
    }
    return VentanaModulo::eventFilter(watched, event);
}

} // namespace rq

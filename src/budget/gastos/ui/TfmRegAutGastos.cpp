#include "budget/gastos/ui/TfmRegAutGastos.h"

#include "budget/catalogos/ui/Busquedas.h"
#include "budget/gastos/PolizasGastos.h"
#include "budget/gastos/ui/TfmAgregarGasto.h"
#include "common/modulo/Modulo.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto::gastos {

namespace {

// The expense grid's cells: amounts "#,##0.00", dates "dd/mm/yyyy", and a row whose host
// charge changed since it was added in red letters.
class DelegadoGastos : public rq::catalogos::DelegadoTabla
{
public:
    DelegadoGastos(const rq::catalogos::TablaEditable &tabla, QObject *parent)
        : DelegadoTabla(parent)
        , m_tabla(tabla)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        DelegadoTabla::initStyleOption(option, index);
        const QString campo = m_tabla.columnas().at(index.column()).campo;
        const Value v = m_tabla.valor(index.row(), campo);
        if (campo == QStringLiteral("FECHA")) {
            option->text = v.isNull() ? QString() : formats::date(v.asDate());
        } else if (campo == QStringLiteral("IMPORTE") || campo == QStringLiteral("IMPUESTO") ||
                   campo == QStringLiteral("IVA_RETENIDO") ||
                   campo == QStringLiteral("ISR_RETENIDO") || campo == QStringLiteral("TOTAL")) {
            option->text = v.isNull() ? QString() : formats::groupedNumber(v.asDecimal(), 2);
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        if (m_tabla.valor(index.row(), QStringLiteral("MODIFICADO")).asString() ==
            QStringLiteral("S"))
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    const rq::catalogos::TablaEditable &m_tabla;
};

QDateEdit *fechaGastos(QWidget *parent)
{
    auto *fecha = new QDateEdit(parent);
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fecha->setCalendarPopup(true);
    return fecha;
}

} // namespace

TfmRegAutGastos::TfmRegAutGastos(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_control(modulo, [this](const Respuesta &r) { mostrar(r); })
{
    setObjectName(QStringLiteral("fmRegAutGastos"));
    setWindowTitle(QStringLiteral("Registro y autorización de gastos"));
    m_agregar = new TfmAgregarGasto(modulo, this);
    m_buscCuentas = new catalogos::TfmBuscCuentas(this);
    m_buscCuentas->DevolverA = [this](const catalogos::CuentaElegida &c) {
        m_control.CuentaElegida(c.CuentaId, c.CentroCostoId, c.FondoId, c.NombreCentroCostos,
                                c.NombreFondo);
        dbCuenta->setText(c.CuentaPt);
    };

    auto *barra = new QToolBar(this);
    tbGuardar = new QToolButton(barra);
    tbGuardar->setText(QStringLiteral("Guardar y cerrar"));
    ToolButton2 = new QToolButton(barra);
    ToolButton2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolButton1 = new QToolButton(barra);
    ToolButton1->setText(QStringLiteral("Cancelar y salir"));
    for (QToolButton *b : {tbGuardar, ToolButton2, ToolButton1})
        barra->addWidget(b);

    dtFechaIni = fechaGastos(this);
    dtFechaFin = fechaGastos(this);
    btnAbrir = new QPushButton(QStringLiteral("Abrir"), this);
    btnAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    Button1 = new QPushButton(QStringLiteral("Generar pólizas contables"), this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Fecha inicial:"), this));
    arriba->addWidget(dtFechaIni);
    arriba->addWidget(new QLabel(QStringLiteral("Fecha final:"), this));
    arriba->addWidget(dtFechaFin);
    arriba->addWidget(btnAbrir);
    arriba->addWidget(btnAgregar);
    arriba->addWidget(Button1);
    arriba->addStretch();

    wwDBGrid1 = new rq::catalogos::RejillaEditable(this);
    wwDBGrid1->setTabla(&m_control.gastos());
    wwDBGrid1->setItemDelegate(new DelegadoGastos(m_control.gastos(), wwDBGrid1));
    wwDBGrid1->horizontalHeader()->setSectionsClickable(true);
    wwDBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    wwDBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    // The account column's editors: the account box with its search (F4) and the budget
    // accounts' drop-down for the cost centre; both act on the current row.
    dbCuenta = new QLineEdit(this);
    btnBuscarCuenta = new QToolButton(this);
    btnBuscarCuenta->setText(QStringLiteral("..."));
    dbcCuentaCoAfec = new QComboBox(this);
    dbcCuentaCoAfec->setMinimumContentsLength(40);
    auto *cuenta = new QHBoxLayout;
    cuenta->addWidget(new QLabel(QStringLiteral("Número de cuenta:"), this));
    cuenta->addWidget(dbCuenta);
    cuenta->addWidget(btnBuscarCuenta);
    cuenta->addWidget(new QLabel(QStringLiteral("Centro de costos:"), this));
    cuenta->addWidget(dbcCuentaCoAfec, 1);

    btnEliminar = new QPushButton(QStringLiteral("Eliminar"), this);
    btnDesautorizar = new QPushButton(QStringLiteral("Desautorizar"), this);
    btnAutorizar = new QPushButton(QStringLiteral("Autorizar"), this);
    for (QPushButton *b :
         {btnAbrir, btnAgregar, Button1, btnEliminar, btnDesautorizar, btnAutorizar})
        b->setAutoDefault(false);
    auto *notas = new QVBoxLayout;
    auto *nota1 = new QLabel(
        QStringLiteral("Los renglones en los cuales la letra está en color rojo es porque han "
                       "sido modificados desde que se agregaron y los totales no coinciden."),
        this);
    nota1->setWordWrap(true);
    auto *nota2 = new QLabel(QStringLiteral("El sistema considerará el monto del renglón como "
                                            "ejercido hasta que se autorice."),
                             this);
    nota2->setWordWrap(true);
    notas->addWidget(nota1);
    notas->addWidget(nota2);
    auto *abajo = new QHBoxLayout;
    abajo->addLayout(notas, 1);
    abajo->addWidget(btnEliminar);
    abajo->addWidget(btnDesautorizar);
    abajo->addWidget(btnAutorizar);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(barra);
    layout->addLayout(arriba);
    layout->addWidget(wwDBGrid1, 1);
    layout->addLayout(cuenta);
    layout->addLayout(abajo);
    resize(1100, 600);

    dbCuenta->installEventFilter(this);
    connect(btnAbrir, &QPushButton::clicked, this, [this] { btnAbrirClick(); });
    connect(btnAgregar, &QPushButton::clicked, this, [this] { btnAgregarClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnAutorizar, &QPushButton::clicked, this, [this] { btnAutorizarClick(); });
    connect(btnDesautorizar, &QPushButton::clicked, this, [this] { btnDesautorizarClick(); });
    connect(btnEliminar, &QPushButton::clicked, this, [this] { btnEliminarClick(); });
    connect(tbGuardar, &QToolButton::clicked, this, [this] { tbGuardarClick(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(btnBuscarCuenta, &QToolButton::clicked, this, [this] { BuscarCuenta(); });
    connect(dbcCuentaCoAfec, &QComboBox::activated, this,
            [this](int i) { dbcCuentaCoAfecCloseUp(i); });
    connect(wwDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ClickTitulo(c); });
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { filaCambiada(); });
    connect(&m_control.gastos(), &QAbstractItemModel::modelReset, this, [this] { filaCambiada(); });
}

TfmRegAutGastos::~TfmRegAutGastos() = default;

bool TfmRegAutGastos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == dbCuenta &&
        filtroCajaBusqueda(dbCuenta, evento, [this] { BuscarCuenta(); },
                           [this] { return dbCuentaExit(); }))
        return true;
    return VentanaModulo::eventFilter(objeto, evento);
}

void TfmRegAutGastos::mostrar(const Respuesta &r)
{
    mostrarRespuesta(r);
}

int TfmRegAutGastos::filaActual() const
{
    return wwDBGrid1->filaActual();
}

void TfmRegAutGastos::irAFila(int fila)
{
    if (fila >= 0 && fila < m_control.gastos().filas())
        wwDBGrid1->irAFila(fila);
    filaCambiada();
}

void TfmRegAutGastos::recargarCuentas()
{
    const QSignalBlocker bloqueo(dbcCuentaCoAfec);
    dbcCuentaCoAfec->clear();
    for (const Row &c : m_control.cuentasCoAfec())
        dbcCuentaCoAfec->addItem(c["CUENTA_PT"].asString() + QStringLiteral("  ") +
                                 c["NOMBRE_CENTRO_COSTOS"].asString() + QStringLiteral("  ") +
                                 c["NOMBRE_FONDO"].asString());
}

void TfmRegAutGastos::filaCambiada()
{
    const int fila = filaActual();
    m_control.IrAFila(fila);
    const bool editable = m_control.Editable(fila);
    if (dbcCuentaCoAfec->count() != static_cast<int>(m_control.cuentasCoAfec().size()))
        recargarCuentas();
    const rq::catalogos::TablaEditable &t = m_control.gastos();
    {
        const QSignalBlocker bloqueo(dbcCuentaCoAfec);
        int indice = -1;
        const auto &cuentas = m_control.cuentasCoAfec();
        for (size_t i = 0; i < cuentas.size(); ++i) {
            if (cuentas[i]["CUENTA_ID"].asInt() == t.valor(fila, QStringLiteral("CUENTA_ID")).asInt() &&
                cuentas[i]["CENTRO_COSTO_ID"].asInt() ==
                    t.valor(fila, QStringLiteral("CENTRO_COSTO_ID")).asInt())
                indice = static_cast<int>(i);
        }
        dbcCuentaCoAfec->setCurrentIndex(indice);
    }
    dbCuenta->setText(t.valor(fila, QStringLiteral("CUENTA_PT")).asString());
    dbCuenta->setReadOnly(!editable);
    btnBuscarCuenta->setEnabled(editable);
    dbcCuentaCoAfec->setEnabled(editable);
}

void TfmRegAutGastos::FormShow()
{
    try {
        const QDate hoy = m_control.FormShow();
        recargarCuentas();
        dtFechaIni->setDate(hoy);
        dtFechaFin->setDate(hoy);
    } catch (const DbError &e) {
        avisarError(e);
    }
    filaCambiada();
    dtFechaIni->setFocus();
}

void TfmRegAutGastos::FormClose()
{
    try {
        m_control.Cerrar();
    } catch (const DbError &e) {
        avisarError(e);
    }
}

void TfmRegAutGastos::btnAbrirClick()
{
    try {
        const Respuesta r = m_control.Abrir(dtFechaIni->date(), dtFechaFin->date());
        if (!r.ok) {
            mostrar(r);
            return;
        }
    } catch (const DbError &e) {
        avisarError(e);
    }
    recargarCuentas();
    irAFila(0);
    dtFechaIni->setFocus();
}

void TfmRegAutGastos::btnAgregarClick()
{
    const Respuesta r = m_control.PermisoAgregar();
    if (!r.ok) {
        mostrar(r);
        return;
    }
    m_agregar->exec();
    if (!m_agregar->Aceptado)
        return;
    try {
        m_control.AbrirGastos();
    } catch (const DbError &e) {
        avisarError(e);
    }
    recargarCuentas();
    irAFila(m_control.gastos().buscar(QStringLiteral("CARGO_ADICIONAL_ID"),
                                      m_agregar->GastoAgregado));
}

void TfmRegAutGastos::Button1Click()
{
    const QString ruta =
        dialogs().saveFile(QStringLiteral("Guardar como"),
                           QDir(programFolder()).filePath(QStringLiteral("Polizas.txt")),
                           QStringLiteral("Archivos de texto (*.txt)"));
    if (ruta.isEmpty())
        return;
    polizas::ResultadoPolizas resultado;
    try {
        // The entries read what is committed, from one snapshot for the whole run; the
        // list's own transaction keeps its unsaved changes out of them.
        const WaitCursor espera;
        resultado = GenerarArchivoPolizasGastos(
            m_control.modulo().IBDatabase1, m_control.IncImpuesto == QStringLiteral("S"),
            GastosDeLista(m_control.gastos()), ruta);
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    for (const QString &mensaje : resultado.mensajes)
        dialogs().information(mensaje);
}

void TfmRegAutGastos::BuscarCuenta()
{
    const int fila = filaActual();
    if (!m_control.Editable(fila))
        return;
    m_control.CuentaElegida(0, 0, 0, {}, {});
    m_buscCuentas->eClave->setText(dbCuenta->text());
    m_buscCuentas->exec();
    dbCuentaExit();
}

bool TfmRegAutGastos::dbCuentaExit()
{
    const int fila = filaActual();
    const Respuesta r = m_control.SalirCuenta(fila, dbCuenta->text());
    if (!r.ok) {
        mostrar(r);
        return false;
    }
    filaCambiada();
    return true;
}

void TfmRegAutGastos::dbcCuentaCoAfecCloseUp(int indice)
{
    m_control.ElegirCentro(filaActual(), indice);
    filaCambiada();
}

void TfmRegAutGastos::ClickTitulo(int columna)
{
    m_control.ClickTitulo(columna);
    wwDBGrid1->horizontalHeader()->setSortIndicator(
        columna, m_control.TipoOrden == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    irAFila(0);
}

void TfmRegAutGastos::accion(const std::function<Respuesta(int)> &revisar,
                             const std::function<Respuesta(int &)> &hacer)
{
    // A pending change the list refused stays on screen: nothing is asked or done over it.
    if (!m_control.TerminarEdicion())
        return;
    int fila = filaActual();
    const Respuesta pregunta = revisar(fila);
    if (!pregunta.ok) {
        mostrar(pregunta);
        return;
    }
    if (!dialogs().question(pregunta.mensaje))
        return;
    const Respuesta r = hacer(fila);
    recargarCuentas();
    irAFila(fila);
    mostrar(r);
}

void TfmRegAutGastos::btnAutorizarClick()
{
    accion([this](int f) { return m_control.PuedeAutorizar(f); },
           [this](int &f) { return m_control.Autorizar(f); });
}

void TfmRegAutGastos::btnDesautorizarClick()
{
    accion([this](int f) { return m_control.PuedeDesautorizar(f); },
           [this](int &f) { return m_control.Desautorizar(f); });
}

void TfmRegAutGastos::btnEliminarClick()
{
    accion([this](int f) { return m_control.PuedeEliminar(f); },
           [this](int &f) { return m_control.Eliminar(f); });
}

void TfmRegAutGastos::ToolButton2Click()
{
    try {
        const int fila = m_control.GuardarGastos(filaActual());
        recargarCuentas();
        irAFila(fila);
    } catch (const DbError &e) {
        avisarError(e);
    }
}

void TfmRegAutGastos::tbGuardarClick()
{
    // A change the list refused stays on screen to be mended.
    if (!m_control.TerminarEdicion())
        return;
    try {
        m_control.GuardarGastos(filaActual());
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    accept();
}

void TfmRegAutGastos::ToolButton1Click()
{
    // What was not saved is rolled back as the window closes (FormClose).
    reject();
}

} // namespace rq::presupuesto::gastos

/*
 * Window for recording, modifying, cancelling and consulting budget movements, with two period
 * tabs beside them. Tab switches go through pestanaMostrada, which restarts the shared transaction
 * m_tr, reloads the account list into the five CuentaElegida pickers and the movement types, then
 * resets the page just shown; the period tabs only get their own Mostrar. Each CuentaElegida maps
 * a combo index to a row of m_cuentas and emits elegida when its choice changes, which drives
 * balances on "Nuevo" and listings on "Modificar" and "Cancelar". Saves and cancellations run the
 * movement rules inside m_tr and commit only when they pass; modifications go through the modal
 * TfmModifMovtos, which keeps its own transaction.
 */
#include "budget/movimientos/ui/TfmMovimientos.h"

#include "budget/catalogos/Tablas.h"
#include "budget/movimientos/SolicitudesCuenta.h"
#include "budget/movimientos/ui/EdicionMovimientos.h"
#include "budget/movimientos/ui/TfmModifMovtos.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/ui/LimiteCaracteres.h"
#include "common/ui/ModeloFilas.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace rq::presupuesto::movimientos {

namespace {

using ui::ColumnaFila;
using Formato = ColumnaFila::Formato;

// Shared column set of the Modificar, Cancelar and Consultar grids; each entry is field name,
// title and optional format. The footer indices below count positions in this list, so reordering
// it moves the totals under other titles.
QList<ColumnaFila> columnasMovimientos()
{
    return {{QStringLiteral("FECHA"), QStringLiteral("Fecha"), Formato::Fecha},
            {QStringLiteral("NOMBRE_TIPO_MOVTO"), QStringLiteral("Tipo de movimiento")},
            {QStringLiteral("NO_CTA_FTE"), QStringLiteral("Número~cuenta origen")},
            {QStringLiteral("NOMBRE_CTA_FTE"), QStringLiteral("Nombre~cuenta origen")},
            {QStringLiteral("IMPORTE_CUENTA_FTE"), QStringLiteral("Importe~cuenta origen"),
             Formato::Importe},
            {QStringLiteral("NO_CTA_DEST"), QStringLiteral("Número~cuenta destino")},
            {QStringLiteral("NOMBRE_CTA_DEST"), QStringLiteral("Nombre~cuenta destino")},
            {QStringLiteral("IMPORTE_CUENTA_DEST"), QStringLiteral("Importe~cuenta destino"),
             Formato::Importe}};
}

// The consultation's columns: the movement's, then its signed amount for the pair.
constexpr int kColumnaOrigen = 4;
// Counting FECHA as 0, index 4 is IMPORTE_CUENTA_FTE and index 7 is IMPORTE_CUENTA_DEST in
// columnasMovimientos.
constexpr int kColumnaDestino = 7;
// Index 8 is IMPORTE_CUENTA, which exists only in the consultation grid because crearConsulta
// appends it after the eight shared columns.
constexpr int kColumnaImporte = 8;

// Builds a read-only grid that selects one whole row at a time; the ModeloFilas is parented to the
// grid, so it is deleted with it.
QTableView *nuevaRejilla(QList<ColumnaFila> columnas, QWidget *parent)
{
    auto *rejilla = new QTableView(parent);
    rejilla->setModel(new ui::ModeloFilas(std::move(columnas), rejilla));
    rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejilla->setSelectionMode(QAbstractItemView::SingleSelection);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every title reads whole ("Tipo de movimiento" is wider than the default column).
    for (int c = 0; c < rejilla->model()->columnCount(); ++c)
        rejilla->setColumnWidth(c, std::max(rejilla->columnWidth(c),
                                            rejilla->horizontalHeader()->sectionSizeHint(c)));
    return rejilla;
}

ui::ModeloFilas *modeloDe(QTableView *rejilla)
{
    // The static_cast holds only for grids made by nuevaRejilla, whose model is always a
    // ModeloFilas.
    return static_cast<ui::ModeloFilas *>(rejilla->model());
}

QDateEdit *nuevaFecha()
{
    auto *fecha = new QDateEdit;
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fecha->setCalendarPopup(true);
    return fecha;
}

// Shows each rule message as its own warning, in the order the rules returned them.
void avisar(const ResultadoReglaMovimientos &r)
{
    for (const QString &m : r.mensajes)
        dialogs().warning(m);
}

} // namespace

// ---- CuentaElegida ----

CuentaElegida::CuentaElegida(QWidget *parent)
    : QWidget(parent)
{
    // Account picker: a combo of account and cost centre, with the chosen row's name and its cost
    // centre / fund shown beside it.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cbCuenta = new QComboBox;
    cbCuenta->setMinimumContentsLength(14);
    // The window's controls first show still empty, before its showing loads the accounts
    // (every reset loads them again): as wide as the longest account then ("5000-02  Dirección
    // general"), not as the empty list it was at its first showing.
    cbCuenta->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblNombre = new QLabel;
    lblCentro = new QLabel;
    layout->addWidget(cbCuenta);
    layout->addWidget(lblNombre, 1);
    layout->addWidget(new QLabel(QStringLiteral("Centro Costos/Fondo:")));
    layout->addWidget(lblCentro, 1);
    // Labels are refreshed before elegida is emitted, so listeners that read par() see the new
    // choice. cargar and limpiar block this signal, so reloading or clearing never emits elegida.
    connect(cbCuenta, &QComboBox::currentIndexChanged, this, [this] {
        mostrar();
        Q_EMIT elegida();
    });
}

void CuentaElegida::cargar(const std::vector<Row> &cuentas)
{
    // Signals stay blocked for the whole reload, so clearing and refilling the combo does not emit
    // elegida with half-loaded rows.
    const QSignalBlocker bloqueo(cbCuenta);
    // Only a pointer is kept: combo index i is row i of this vector, so the vector must stay alive
    // and unchanged while the picker uses it; TfmMovimientos passes its own m_cuentas.
    m_cuentas = &cuentas;
    cbCuenta->clear();
    for (const Row &c : cuentas)
        cbCuenta->addItem(c["CUENTA_PT"].asString() + QStringLiteral("  ") +
                          c["CENTRO_COSTOS"].asString());
    // Every load ends with no account chosen.
    limpiar();
}

void CuentaElegida::limpiar()
{
    const QSignalBlocker bloqueo(cbCuenta);
    cbCuenta->setCurrentIndex(-1);
    mostrar();
}

ParCuenta CuentaElegida::par() const
{
    // Gives the chosen row's CUENTA_ID and CENTRO_COSTO_ID, or a default ParCuenta when nothing is
    // chosen or no list was loaded; callers test it with valido().
    const int i = cbCuenta->currentIndex();
    if (!m_cuentas || i < 0 || i >= static_cast<int>(m_cuentas->size()))
        return {};
    const Row &c = m_cuentas->at(static_cast<size_t>(i));
    return {c["CUENTA_ID"].asInt(), c["CENTRO_COSTO_ID"].asInt()};
}

void CuentaElegida::mostrar()
{
    // Same bounds test as par(): index -1 after limpiar, or no loaded list, clears both labels.
    const int i = cbCuenta->currentIndex();
    if (!m_cuentas || i < 0 || i >= static_cast<int>(m_cuentas->size())) {
        lblNombre->clear();
        lblCentro->clear();
        return;
    }
    const Row &c = m_cuentas->at(static_cast<size_t>(i));
    lblNombre->setText(c["NOMBRE"].asString());
    lblCentro->setText(c["CENTRO_COSTOS"].asString() + QStringLiteral(" / ") +
                       c["FONDO"].asString());
}

// ---- TfmMovimientos ----

TfmMovimientos::TfmMovimientos(Modulo &modulo, periodos::ServiciosPeriodo servicios,
                               QWidget *parent)
    : VentanaModulo(parent)
    , m_modulo(modulo)
    , m_tr(modulo.IBDatabase1)
{
    setObjectName(QStringLiteral("fmMovimientos"));
    setWindowTitle(QStringLiteral("Movimientos"));
    auto *layout = new QVBoxLayout(this);
    auto *encabezado = new QLabel(QStringLiteral("Registro de movimientos"));
    QFont negrita = encabezado->font();
    negrita.setBold(true);
    negrita.setPointSize(negrita.pointSize() + 2);
    encabezado->setFont(negrita);
    layout->addWidget(encabezado);
    pcMovimientos = new QTabWidget;
    layout->addWidget(pcMovimientos, 1);
    // One modification dialog is built here and reused for every row; it shares the module but not
    // this window's transaction.
    m_modif = new TfmModifMovtos(modulo, this);

    // Tab order matters: pestanaMostrada treats index 0 as Nuevo, 1 and 2 as the listing tabs and
    // any other non-period index as Consultar.
    pcMovimientos->addTab(crearNuevo(), QStringLiteral("Nuevo"));
    pcMovimientos->addTab(crearLista(cuentaModificar, dbgModificar, btnModificar,
                                     QStringLiteral("Modificar movimiento")),
                          QStringLiteral("Modificar"));
    pcMovimientos->addTab(crearLista(cuentaCancelar, dbgCancelar, btnCancelarMovimiento,
                                     QStringLiteral("Cancelar movimiento")),
                          QStringLiteral("Cancelar"));
    pcMovimientos->addTab(crearConsulta(), QStringLiteral("Consultar"));
    tsInicioPeriodo = new periodos::PestanaInicioPeriodo(modulo, servicios);
    tsVisorPeriodos = new periodos::PestanaVisorPeriodos(modulo, servicios);
    pcMovimientos->addTab(tsInicioPeriodo, QStringLiteral("Inicio de periodo"));
    pcMovimientos->addTab(tsVisorPeriodos, QStringLiteral("Visor de periodos"));

    connect(dbgModificar, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { dbgModificarDblClick(i.row()); });
    connect(btnModificar, &QPushButton::clicked, this, [this] { btnModificarClick(); });
    connect(btnCancelarMovimiento, &QPushButton::clicked, this,
            [this] { btnCancelarMovimientoClick(); });
    // Choosing an account on Modificar or Cancelar lists its movements of the current period at
    // once.
    connect(cuentaModificar, &CuentaElegida::elegida, this,
            [this] { ListarMovimientosPeriodo(dbgModificar); });
    connect(cuentaCancelar, &CuentaElegida::elegida, this,
            [this] { ListarMovimientosPeriodo(dbgCancelar); });
    connect(pcMovimientos, &QTabWidget::currentChanged, this,
            [this](int i) { pestanaMostrada(i); });
    resize(1000, 640);
}

TfmMovimientos::~TfmMovimientos() = default;

QWidget *TfmMovimientos::crearNuevo()
{
    auto *pagina = new QWidget;
    auto *grid = new QGridLayout(pagina);
    int fila = 0;
    cbTipo = new QComboBox;
    grid->addWidget(new QLabel(QStringLiteral("Tipo de movimiento:")), fila, 0);
    grid->addWidget(cbTipo, fila++, 1);
    dtFecha = nuevaFecha();
    grid->addWidget(new QLabel(QStringLiteral("Fecha:")), fila, 0);
    grid->addWidget(dtFecha, fila++, 1);
    lblOrigen = new QLabel(QStringLiteral("No. Cuenta origen:"));
    cuentaOrigen = new CuentaElegida;
    grid->addWidget(lblOrigen, fila, 0);
    grid->addWidget(cuentaOrigen, fila++, 1);
    auto *etiquetaImporte = new QLabel(QStringLiteral("Importe:"));
    eImporte = new QLineEdit;
    limitarImporte(eImporte);
    grid->addWidget(etiquetaImporte, fila, 0);
    grid->addWidget(eImporte, fila++, 1);
    auto *etiquetaSaldo = new QLabel(QStringLiteral("Saldo de la cuenta:"));
    lblSaldoOrigen = new QLabel;
    grid->addWidget(etiquetaSaldo, fila, 0);
    grid->addWidget(lblSaldoOrigen, fila++, 1);
    lblDestino = new QLabel(QStringLiteral("No. Cuenta destino:"));
    cuentaDestino = new CuentaElegida;
    grid->addWidget(lblDestino, fila, 0);
    grid->addWidget(cuentaDestino, fila++, 1);
    auto *etiquetaSaldoDestino = new QLabel(QStringLiteral("Saldo de la cuenta:"));
    lblSaldoDestino = new QLabel;
    grid->addWidget(etiquetaSaldoDestino, fila, 0);
    grid->addWidget(lblSaldoDestino, fila++, 1);
    auto *etiquetaDescripcion = new QLabel(QStringLiteral("Descripción:"));
    Memo1 = new QPlainTextEdit;
    limitarCaracteres(Memo1, kLargoDescripcionMovimiento);
    grid->addWidget(etiquetaDescripcion, fila, 0);
    grid->addWidget(Memo1, fila++, 1);
    btnGuardar = new QPushButton(QStringLiteral("Guardar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnGuardar);
    botones->addWidget(btnCancelar);
    grid->addLayout(botones, fila++, 1);
    grid->setRowStretch(fila, 1);
    grid->setColumnStretch(1, 1);
    // Origin and destination controls are grouped so ReiniciarNuevo can hide them all, and
    // cbTipoChange can show the origin ones and, only for types with a destination, the
    // destination ones.
    m_controlesOrigen = {lblOrigen,     cuentaOrigen,  etiquetaImporte,     eImporte,
                         etiquetaSaldo, lblSaldoOrigen, etiquetaDescripcion, Memo1};
    m_controlesDestino = {lblDestino, cuentaDestino, etiquetaSaldoDestino, lblSaldoDestino};

    // activated fires only on a user choice, not on the setCurrentIndex(-1) of ReiniciarNuevo, so
    // a reset never shows the capture controls again.
    connect(cbTipo, &QComboBox::activated, this, [this] { cbTipoChange(); });
    connect(cuentaOrigen, &CuentaElegida::elegida, this,
            [this] { mostrarSaldo(cuentaOrigen, lblSaldoOrigen); });
    connect(cuentaDestino, &CuentaElegida::elegida, this,
            [this] { mostrarSaldo(cuentaDestino, lblSaldoDestino); });
    connect(btnGuardar, &QPushButton::clicked, this, [this] { tbGuardarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { tbCancelarClick(); });
    return pagina;
}

// Builds one listing page and hands its picker, grid and button back through the reference
// parameters, so Modificar and Cancelar share this code but keep separate widgets.
QWidget *TfmMovimientos::crearLista(CuentaElegida *&cuenta, QTableView *&rejilla,
                                    QPushButton *&boton, const QString &textoBoton)
{
    auto *pagina = new QWidget;
    auto *layout = new QVBoxLayout(pagina);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("No. Cuenta:")));
    cuenta = new CuentaElegida;
    arriba->addWidget(cuenta, 1);
    layout->addLayout(arriba);
    rejilla = nuevaRejilla(columnasMovimientos(), pagina);
    layout->addWidget(rejilla, 1);
    boton = new QPushButton(textoBoton);
    auto *abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(boton);
    layout->addLayout(abajo);
    return pagina;
}

QWidget *TfmMovimientos::crearConsulta()
{
    auto *pagina = new QWidget;
    auto *layout = new QVBoxLayout(pagina);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("No. Cuenta:")));
    cuentaConsulta = new CuentaElegida;
    arriba->addWidget(cuentaConsulta, 1);
    layout->addLayout(arriba);
    auto *subpestanas = new QTabWidget;
    layout->addWidget(subpestanas, 1);

    // "Movimientos de la Cuenta"
    auto *movimientos = new QWidget;
    auto *m = new QVBoxLayout(movimientos);
    auto *filtros = new QHBoxLayout;
    dtConsultaIni = nuevaFecha();
    dtConsultaFin = nuevaFecha();
    filtros->addWidget(new QLabel(QStringLiteral("Periodo:")));
    filtros->addWidget(dtConsultaIni);
    filtros->addWidget(new QLabel(QStringLiteral("a")));
    filtros->addWidget(dtConsultaFin);
    rbTodosTipos = new QRadioButton(QStringLiteral("Todos los tipos de movimiento"));
    rbUnTipo = new QRadioButton(QStringLiteral("Un tipo de movimiento"));
    cbTipoConsulta = new QComboBox;
    // Its types are loaded when the tab is shown: as wide as the longest then, not as the
    // empty list it was at its first showing.
    cbTipoConsulta->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    filtros->addWidget(rbTodosTipos);
    filtros->addWidget(rbUnTipo);
    filtros->addWidget(cbTipoConsulta);
    auto *mostrar = new QPushButton(QStringLiteral("Mostrar"));
    filtros->addWidget(mostrar);
    filtros->addStretch();
    m->addLayout(filtros);
    // The consultation grid adds IMPORTE_CUENTA as column 8, the one kColumnaImporte totals.
    QList<ColumnaFila> columnas = columnasMovimientos();
    columnas << ColumnaFila{QStringLiteral("IMPORTE_CUENTA"), QStringLiteral("Importe"),
                            Formato::Importe};
    dbgConsulta = nuevaRejilla(columnas, movimientos);
    m->addWidget(dbgConsulta, 1);
    pieConsulta = new QTableWidget;
    m->addWidget(pieConsulta);
    // The footer table follows dbgConsulta's columns; MostrarMovimientosCuenta fills it by column
    // index.
    m_pie = std::make_unique<ui::PieRejilla>(dbgConsulta, pieConsulta);
    auto *figuras = new QHBoxLayout;
    // Adds a title and an empty value label to the figures row and returns the value label for
    // later filling.
    const auto figura = [&](const QString &titulo) {
        auto *valor = new QLabel;
        figuras->addWidget(new QLabel(titulo));
        figuras->addWidget(valor);
        return valor;
    };
    lblSaldoFinal = figura(QStringLiteral("Saldo Final:"));
    lblComprometido = figura(QStringLiteral("Comprometido:"));
    lblEjercido = figura(QStringLiteral("Ejercido:"));
    lblDevengado = figura(QStringLiteral("Devengado:"));
    lblPagado = figura(QStringLiteral("Pagado:"));
    figuras->addStretch();
    m->addLayout(figuras);
    subpestanas->addTab(movimientos, QStringLiteral("Movimientos de la Cuenta"));

    // "Solicitudes de Cotización"
    auto *solicitudes = new QWidget;
    auto *s = new QVBoxLayout(solicitudes);
    auto *fechas = new QHBoxLayout;
    dtSolicitudesDel = nuevaFecha();
    dtSolicitudesAl = nuevaFecha();
    fechas->addWidget(new QLabel(QStringLiteral("Periodo Del:")));
    fechas->addWidget(dtSolicitudesDel);
    fechas->addWidget(new QLabel(QStringLiteral("al:")));
    fechas->addWidget(dtSolicitudesAl);
    auto *mostrarSolicitudes = new QPushButton(QStringLiteral("Mostrar"));
    fechas->addWidget(mostrarSolicitudes);
    fechas->addStretch();
    s->addLayout(fechas);
    dbgSolicitudes = nuevaRejilla(
        {{QStringLiteral("VAL_VS_PPTOS"), QStringLiteral("Control~presupuestal"), Formato::Casilla},
         {QStringLiteral("FOLIO"), QStringLiteral("Folio ")},
         {QStringLiteral("FECHA"), QStringLiteral("Fecha"), Formato::Fecha},
         {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("Clave~artículo")},
         {QStringLiteral("TOTAL"), QStringLiteral("Total"), Formato::Importe},
         {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción")},
         {QStringLiteral("PRECIO_TOTAL_NETO"), QStringLiteral("Precio~total neto"),
          Formato::Importe}},
        solicitudes);
    s->addWidget(dbgSolicitudes, 1);
    subpestanas->addTab(solicitudes, QStringLiteral("Solicitudes de Cotización"));

    // The type combo is usable only while "Un tipo de movimiento" is checked;
    // MostrarMovimientosCuenta reads it under the same condition.
    connect(rbUnTipo, &QRadioButton::toggled, cbTipoConsulta, &QWidget::setEnabled);
    connect(mostrar, &QPushButton::clicked, this, [this] { MostrarMovimientosCuenta(); });
    connect(mostrarSolicitudes, &QPushButton::clicked, this, [this] { MostrarSolicitudes(); });
    connect(dbgConsulta, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { dbgConsultaDblClick(i.row()); });
    return pagina;
}

Periodo TfmMovimientos::periodo() const
{
    // Bounds of the module's current period, read again at each call.
    return {m_modulo.FechaIniPeriodo, m_modulo.FechaFinPeriodo};
}

void TfmMovimientos::FormShow()
{
    // setCurrentIndex emits currentChanged only when the index changes, so the explicit call
    // resets Nuevo even when it was already current; when it was not, pestanaMostrada runs twice.
    pcMovimientos->setCurrentIndex(0);
    pestanaMostrada(0);
}

void TfmMovimientos::FormClose()
{
    // Rolls back whatever the open tab left uncommitted, such as reads or a save the rules
    // refused.
    if (m_tr.active())
        m_tr.rollback();
}

void TfmMovimientos::pestanaMostrada(int indice)
{
    // The period tabs manage themselves and leave m_tr alone.
    QWidget *pagina = pcMovimientos->widget(indice);
    if (pagina == tsInicioPeriodo) {
        tsInicioPeriodo->Mostrar();
        return;
    }
    if (pagina == tsVisorPeriodos) {
        tsVisorPeriodos->Mostrar();
        return;
    }
    // Any other tab gets a fresh transaction and fresh accounts and types; reloading the pickers
    // also clears every account choice. A database error is reported, but the page is still reset
    // with the lists as they were last loaded.
    try {
        if (m_tr.active())
            m_tr.rollback();
        m_tr.start();
        AbrirListasCuentas();
        m_tipos = TiposMovtos(m_tr).Lista();
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
    }
    if (indice == 0) {
        // ReiniciarNuevo restarts the transaction and reloads the lists once more by itself.
        ReiniciarNuevo();
    } else if (indice == 1 || indice == 2) {
        // Both grids are emptied, since the pickers were just cleared and no account is chosen.
        modeloDe(dbgModificar)->cargar({});
        modeloDe(dbgCancelar)->cargar({});
    } else {
        // Consultation defaults: movements from the period start up to today, requests of today
        // only, all types, and empty grids and footer.
        dtConsultaIni->setDate(m_modulo.FechaIniPeriodo);
        dtConsultaFin->setDate(QDate::currentDate());
        dtSolicitudesDel->setDate(QDate::currentDate());
        dtSolicitudesAl->setDate(QDate::currentDate());
        rbTodosTipos->setChecked(true);
        cbTipoConsulta->clear();
        for (const TipoMovimiento &t : m_tipos)
            cbTipoConsulta->addItem(t.nombre, t.id);
        cbTipoConsulta->setEnabled(false);
        modeloDe(dbgConsulta)->cargar({});
        modeloDe(dbgSolicitudes)->cargar({});
        m_pie->limpiar();
    }
}

void TfmMovimientos::AbrirListasCuentas()
{
    // One query feeds all five pickers; m_cuentas is assigned before cargar, so each picker's
    // pointer refers to the fresh rows.
    m_cuentas = catalogos::CuentasCoAfec(m_tr).ListaMovimientos();
    for (CuentaElegida *c : {cuentaOrigen, cuentaDestino, cuentaModificar, cuentaCancelar,
                             cuentaConsulta})
        c->cargar(m_cuentas);
}

// ---- "Nuevo" ----

void TfmMovimientos::ReiniciarNuevo()
{
    // The capture starts over: any uncommitted work in m_tr is rolled back, and accounts and types
    // are read again.
    try {
        if (m_tr.active())
            m_tr.rollback();
        m_tr.start();
        AbrirListasCuentas();
        m_tipos = TiposMovtos(m_tr).Lista();
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
    }
    const QSignalBlocker bloqueo(cbTipo);
    cbTipo->clear();
    for (const TipoMovimiento &t : m_tipos)
        cbTipo->addItem(t.nombre, t.id);
    // No type is selected, and every capture control stays hidden and both buttons disabled until
    // the user picks one and cbTipoChange runs.
    cbTipo->setCurrentIndex(-1);
    dtFecha->setDate(QDate::currentDate());
    eImporte->setText(QStringLiteral("0.00"));
    Memo1->clear();
    lblSaldoOrigen->clear();
    lblSaldoDestino->clear();
    lblOrigen->setText(QStringLiteral("No. Cuenta origen:"));
    lblDestino->setText(QStringLiteral("No. Cuenta destino:"));
    for (QWidget *w : m_controlesOrigen + m_controlesDestino)
        w->setVisible(false);
    btnGuardar->setEnabled(false);
    btnCancelar->setEnabled(false);
}

void TfmMovimientos::cbTipoChange()
{
    const int i = cbTipo->currentIndex();
    if (i < 0 || i >= m_tipos.size())
        return;
    const TipoMovimiento &t = m_tipos.at(i);
    // The type's signo gives one character per side: its first goes in the origin label and its
    // second in the destination label, so a signo of "+-" reads "(+)" then "(-)".
    lblOrigen->setText(QStringLiteral("No. Cuenta origen (%1):").arg(t.signo.left(1)));
    for (QWidget *w : m_controlesOrigen)
        w->setVisible(true);
    // ConDestino decides from the same signo whether the type has a destination account; its
    // controls are hidden otherwise.
    const bool destino = ConDestino(t.signo);
    lblDestino->setText(QStringLiteral("No. Cuenta destino (%1):").arg(t.signo.mid(1, 1)));
    for (QWidget *w : m_controlesDestino)
        w->setVisible(destino);
    // A pair not chosen is the list's current one: its figures are shown at once.
    if (cuentaOrigen->cbCuenta->currentIndex() < 0 && !m_cuentas.empty())
        cuentaOrigen->cbCuenta->setCurrentIndex(0);
    // Setting the index emits elegida, so mostrarSaldo fills the balance of the account chosen
    // this way; picks already made are kept when the type changes.
    if (destino && cuentaDestino->cbCuenta->currentIndex() < 0 && !m_cuentas.empty())
        cuentaDestino->cbCuenta->setCurrentIndex(0);
    btnGuardar->setEnabled(true);
    btnCancelar->setEnabled(true);
}

void TfmMovimientos::mostrarSaldo(CuentaElegida *cuenta, QLabel *saldo)
{
    const ParCuenta par = cuenta->par();
    // The balance is cleared first, so an invalid pair, missing figures or a database error leave
    // it blank instead of showing the previous account's.
    saldo->clear();
    if (!par.valido())
        return;
    try {
        const std::optional<Row> figuras =
            catalogos::CuentasCoAfec(m_tr).Figuras(par.cuentaId, par.centroCostoId);
        if (figuras)
            saldo->setText(formats::groupedNumber((*figuras)["SALDO_FINAL"].asDecimal(), 2));
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
    }
}

void TfmMovimientos::tbGuardarClick()
{
    const int i = cbTipo->currentIndex();
    // Needs a chosen type and an amount that importeDe accepts; otherwise nothing is saved.
    if (i < 0 || i >= m_tipos.size())
        return;
    const std::optional<Decimal> importe = importeDe(eImporte);
    if (!importe)
        return;
    CapturaMovimiento captura;
    captura.tipo = m_tipos.at(i);
    captura.fecha = dtFecha->date();
    captura.origen = cuentaOrigen->par();
    // The destination pair is sent only for types with a destination; otherwise a default
    // ParCuenta goes to the rules.
    captura.destino = ConDestino(captura.tipo.signo) ? cuentaDestino->par() : ParCuenta{};
    captura.importe = *importe;
    captura.descripcion = Memo1->toPlainText();
    try {
        // ValidarCaptura runs before the confirmation, so an invalid capture never reaches the
        // question; its focus hint may name FECHA or DESCRIPCION.
        const ResultadoReglaMovimientos valida = ValidarCaptura(m_modulo, captura, periodo());
        if (!valida.ok) {
            avisar(valida);
            if (valida.foco == QLatin1String("FECHA"))
                dtFecha->setFocus();
            else if (valida.foco == QLatin1String("DESCRIPCION"))
                Memo1->setFocus();
            return;
        }
        if (!dialogs().question(
                QStringLiteral("¿Desea guardar el movimiento actualmente capturado?")))
            return;
        // GuardarMovimiento works inside m_tr and only its success leads to commit; a rule failure
        // leaves the transaction uncommitted and the capture as typed.
        const ResultadoReglaMovimientos r = GuardarMovimiento(m_tr, captura, periodo());
        if (!r.ok) {
            avisar(r);
            if (r.foco == QLatin1String("IMPORTE"))
                eImporte->setFocus();
            return;
        }
        m_tr.commit();
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
        // The capture stays for another "Guardar", which must not commit this attempt too.
        descartarIntento(m_tr);
        return;
    }
    // The next capture starts from a new transaction and reloaded lists.
    ReiniciarNuevo();
}

void TfmMovimientos::tbCancelarClick()
{
    // Answering yes discards the capture and rolls back m_tr through ReiniciarNuevo; no leaves
    // everything as it is.
    if (dialogs().question(QStringLiteral("¿Desea cancelar la captura actual de éste movimiento?")))
        ReiniciarNuevo();
}

// ---- "Modificar" and "Cancelar" ----

void TfmMovimientos::ListarMovimientosPeriodo(QTableView *rejilla)
{
    // Any grid other than dbgModificar is taken to be the Cancelar one.
    CuentaElegida *cuenta = rejilla == dbgModificar ? cuentaModificar : cuentaCancelar;
    try {
        modeloDe(rejilla)->cargar(
            movimientos::ListarMovimientosPeriodo(m_tr, cuenta->par(), periodo()));
    } catch (const DbError &e) {
        // On error the grid is emptied, so no stale row can be modified or cancelled.
        modeloDe(rejilla)->cargar({});
        avisarError(e, ErrorMovimiento());
    }
}

const Row *TfmMovimientos::filaActual(QTableView *rejilla) const
{
    // Returns a pointer into the grid's model, valid only until that model is loaded again; null
    // when no row is current.
    const QModelIndex i = rejilla->currentIndex();
    if (!i.isValid() || i.row() >= modeloDe(rejilla)->rowCount())
        return nullptr;
    return &modeloDe(rejilla)->fila(i.row());
}

bool TfmMovimientos::modificar(const Row &fila)
{
    // Button path: only the permission is checked, a value below 1 refusing, and the result is the
    // dialog's Aceptado, that is whether a change was committed.
    if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kModificarMovimientoCuentas)) < 1) {
        dialogs().warning(kSinPermisoModificar);
        return false;
    }
    m_modif->MovimientoId = fila["MOVIMIENTO_ID"].asInt();
    m_modif->exec();
    return m_modif->Aceptado;
}

bool TfmMovimientos::modificarEnPeriodo(const Row &fila)
{
    // Double-click path: besides the permission, the row's date must lie within the current
    // period. It returns true whenever the dialog was shown, whether or not a change was saved.
    if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kModificarMovimientoCuentas)) < 1) {
        dialogs().warning(kSinPermisoModificar);
        return false;
    }
    if (!periodo().contiene(fila["FECHA"].asDate())) {
        dialogs().warning(kModificarFueraDePeriodo);
        return false;
    }
    m_modif->MovimientoId = fila["MOVIMIENTO_ID"].asInt();
    m_modif->exec();
    return true;
}

void TfmMovimientos::btnModificarClick()
{
    const Row *fila = filaActual(dbgModificar);
    if (!fila)
        return;
    modificar(*fila);
    // After the dialog the whole tab is reset, with a new transaction and a cleared account,
    // whatever the dialog returned.
    pestanaMostrada(1);
}

void TfmMovimientos::dbgModificarDblClick(int indice)
{
    if (indice < 0 || indice >= modeloDe(dbgModificar)->rowCount())
        return;
    modificarEnPeriodo(modeloDe(dbgModificar)->fila(indice));
    // The same account is listed again, keeping its choice, so a committed change shows at once.
    ListarMovimientosPeriodo(dbgModificar);
}

void TfmMovimientos::btnCancelarMovimientoClick()
{
    const Row *fila = filaActual(dbgCancelar);
    if (!fila)
        return;
    // Permission is checked only after a row is selected; a value below 1 refuses.
    if (m_modulo.TienePermiso(QString::fromLatin1(permisos::kCancelarMovimientoCuentas)) < 1) {
        dialogs().warning(kSinPermisoCancelar);
        return;
    }
    if (!dialogs().question(QStringLiteral("¿Desea cancelar el movimiento seleccionado?")))
        return;
    try {
        const ResultadoReglaMovimientos r =
            CancelarMovimiento(m_tr, (*fila)["MOVIMIENTO_ID"].asInt(), periodo());
        // A rule failure shows its messages and leaves m_tr uncommitted; only success commits and
        // then resets the tab.
        if (!r.ok) {
            avisar(r);
            return;
        }
        m_tr.commit();
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
        descartarIntento(m_tr);
        return;
    }
    pestanaMostrada(2);
}

// ---- "Consultar" ----

void TfmMovimientos::MostrarMovimientosCuenta()
{
    const ParCuenta par = cuentaConsulta->par();
    if (!par.valido()) {
        dialogs().warning(kIndiqueCuenta);
        return;
    }
    // 0 stands for all types; with one type chosen, its id comes from the combo's item data.
    const int tipo = rbUnTipo->isChecked() ? cbTipoConsulta->currentData().toInt() : 0;
    try {
        ConsultaCuenta c = presupuesto::movimientos::MostrarMovimientosCuenta(
            m_tr, par, dtConsultaIni->date(), dtConsultaFin->date(), tipo, periodo());
        // The start date is replaced by the one the query reports back in c.inicio.
        dtConsultaIni->setDate(c.inicio);
        const auto monto = [](const Value &v) { return formats::groupedNumber(v.asDecimal(), 2); };
        // Missing figures are read from an empty Row.
        const Row figuras = c.figuras.value_or(Row());
        lblSaldoFinal->setText(monto(figuras["SALDO_FINAL"]));
        lblComprometido->setText(monto(figuras["COMPROMETIDO"]));
        lblEjercido->setText(monto(figuras["EJERCIDO"]));
        lblDevengado->setText(monto(figuras["DEVENGADO"]));
        lblPagado->setText(monto(figuras["PAGADO"]));
        modeloDe(dbgConsulta)->cargar(std::move(c.filas));
        // The footer is cleared before the three totals go under the origin, destination and
        // signed-amount columns.
        m_pie->limpiar();
        m_pie->poner(kColumnaOrigen, formats::groupedNumber(c.totales.origen, 2));
        m_pie->poner(kColumnaDestino, formats::groupedNumber(c.totales.destino, 2));
        m_pie->poner(kColumnaImporte, formats::groupedNumber(c.totales.total, 2));
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
    }
}

void TfmMovimientos::dbgConsultaDblClick(int indice)
{
    if (indice < 0 || indice >= modeloDe(dbgConsulta)->rowCount())
        return;
    // The listing is refreshed only when the dialog was actually shown.
    if (modificarEnPeriodo(modeloDe(dbgConsulta)->fila(indice)))
        MostrarMovimientosCuenta();
}

void TfmMovimientos::MostrarSolicitudes()
{
    const ParCuenta par = cuentaConsulta->par();
    if (!par.valido()) {
        dialogs().warning(kIndiqueCuenta);
        return;
    }
    try {
        // The module's period start is passed along with the chosen date range.
        modeloDe(dbgSolicitudes)
            ->cargar(SolicitudesDeCuenta(m_tr, par, dtSolicitudesDel->date(),
                                         dtSolicitudesAl->date(), m_modulo.FechaIniPeriodo));
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
    }
}

} // namespace rq::presupuesto::movimientos

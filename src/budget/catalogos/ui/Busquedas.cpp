/*
 * Four pick-and-search dialogs over the host's chart of accounts and the budget accounts. Each
 * dialog owns a read-committed, read-only transaction, restarts it before every load, and fills a
 * read-only TablaEditable shown in a RejillaEditable grid. The choice goes back through a public
 * CuentaId or the DevolverA callback. TfmCuentasCo_Sel lists every account and opens TfmBuscCtas
 * on F4, and TfmBuscCtas can open TfmCtasMayor to narrow its search to a major account's sub-tree.
 * An eligible account chosen in TfmCuentasCo_Sel is handed to TfmCuentasCo, while TfmBuscCuentas
 * searches account and cost-centre pairs.
 */
#include "budget/catalogos/ui/Busquedas.h"

#include "budget/catalogos/ui/TfmCuentasCo.h"
#include "common/modulo/Modulo.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "platform/dialogs/DialogService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rq::presupuesto::catalogos {

namespace {

using rq::catalogos::Columna;
using rq::catalogos::RejillaEditable;

// The field name is read as Latin-1 because it is a plain column name, while the title is read as
// UTF-8 because titles such as "Número" carry accents.
Columna columna(const char *campo, const char *titulo, int ancho)
{
    Columna c;
    c.campo = QString::fromLatin1(campo);
    c.titulo = QString::fromUtf8(titulo);
    c.ancho = ancho;
    c.soloLectura = true;
    return c;
}

// The parent owns the table, and permitir gets false for all three flags because every list here
// is only read.
TablaEditable *tablaLectura(QList<Columna> columnas, QObject *padre)
{
    auto *t = new TablaEditable(std::move(columnas), padre);
    t->permitir(false, false, false);
    return t;
}

RejillaEditable *rejilla(TablaEditable *tabla, QWidget *padre)
{
    auto *r = new RejillaEditable(padre);
    r->setTabla(tabla);
    return r;
}

// Rolls back any open transaction before starting, so start is only ever called on an inactive
// transaction and each reload reads in a fresh transaction.
void reiniciar(Transaction &tr)
{
    if (tr.active())
        tr.rollback();
    tr.start();
}

// Covers both the main Return key and the keypad Enter key.
bool esEnter(int tecla)
{
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

} // namespace

// ---- TfmCtasMayor ----

TfmCtasMayor::TfmCtasMayor(QWidget *parent)
    : VentanaModulo(parent)
    , m_tr(Form1().IBDatabase1, Transaction::Mode::ReadCommittedReadOnly)
    , m_cuentas(
          tablaLectura({columna("CUENTA_PT", "Número", 25), columna("NOMBRE", "Nombre", 50)}, this))
{
    setWindowTitle(QStringLiteral("Cuentas de mayor"));
    lblLista = new QLabel(QStringLiteral("Catálogo de cuentas de mayor:"), this);
    dbgCuentas = rejilla(m_cuentas, this);
    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblLista);
    layout->addWidget(dbgCuentas, 1);
    layout->addLayout(filaBotones({btnAceptar, btnCancelar}));
    resize(520, 420);
    // A double click accepts the same way Aceptar does.
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(dbgCuentas, &QAbstractItemView::doubleClicked, this, [this] { btnAceptarClick(); });
}

void TfmCtasMayor::FormShow()
{
    // Reset first, so the caller sees 0 if the load fails or the user cancels.
    CuentaId = 0;
    conErrores([&] {
        reiniciar(m_tr);
        CuentasCo(m_tr).Mayores(*m_cuentas);
    });
    // The grid is moved only when there is a row to move to.
    if (m_cuentas->filas() > 0)
        dbgCuentas->irAFila(0);
}

void TfmCtasMayor::btnAceptarClick()
{
    const int fila = dbgCuentas->filaActual();
    // With no current row the result is 0, the same as a cancel.
    CuentaId = fila >= 0 ? m_cuentas->valor(fila, QStringLiteral("CUENTA_ID")).asInt() : 0;
    accept();
}

void TfmCtasMayor::btnCancelarClick()
{
    CuentaId = 0;
    reject();
}

// ---- TfmBuscCtas ----

TfmBuscCtas::TfmBuscCtas(QWidget *parent)
    : QDialog(parent)
    , m_tr(Form1().IBDatabase1, Transaction::Mode::ReadCommittedReadOnly)
    , m_cuentas(
          tablaLectura({columna("CUENTA_PT", "Número", 25), columna("NOMBRE", "Nombre", 50)}, this))
{
    setWindowTitle(QStringLiteral("Buscar cuenta contable"));
    eClave = new QLineEdit(this);
    btnBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    // Buscar is not an auto-default button, so Enter in the name field reaches the event filter
    // and only moves focus to Buscar.
    btnBuscar->setAutoDefault(false);
    dbgCuentas = rejilla(m_cuentas, this);
    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cbOrdenNombre = new QCheckBox(QStringLiteral("Ordenar por nombre"), this);
    btnCuentasMayor = new QPushButton(QStringLiteral("Cuentas de mayor"), this);
    auto *fila = new QHBoxLayout;
    auto *etiqueta = new QLabel(QStringLiteral("&Nombre:"), this);
    // The &N mnemonic of the label puts focus in the name field.
    etiqueta->setBuddy(eClave);
    fila->addWidget(etiqueta);
    fila->addWidget(eClave, 1);
    fila->addWidget(btnBuscar);
    auto *pie = new QHBoxLayout;
    pie->addWidget(cbOrdenNombre);
    pie->addWidget(btnCuentasMayor);
    pie->addStretch();
    pie->addWidget(btnAceptar);
    pie->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fila);
    layout->addWidget(dbgCuentas, 1);
    layout->addLayout(pie);
    resize(560, 440);
    eClave->installEventFilter(this);
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { DevolverSeleccion(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(cbOrdenNombre, &QCheckBox::clicked, this, [this] { cbOrdenNombreClick(); });
    connect(btnCuentasMayor, &QPushButton::clicked, this, [this] { btnCuentasMayorClick(); });
    connect(dbgCuentas, &QAbstractItemView::doubleClicked, this, [this] { DevolverSeleccion(); });
}

// Created on first use as a child of this dialog and reused on later openings, which keeps its
// state.
TfmCtasMayor &TfmBuscCtas::fmCtasMayor()
{
    if (!m_fmCtasMayor)
        m_fmCtasMayor = new TfmCtasMayor(this);
    return *m_fmCtasMayor;
}

// Spontaneous shows come from the window system, such as a restore. Only shows driven by the
// program, such as exec, reset the search.
void TfmBuscCtas::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

bool TfmBuscCtas::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter in the field is consumed, so it neither runs the search nor reaches the dialog's
    // default-button handling.
    if (objeto == eClave && eClave->isEnabled() && evento->type() == QEvent::KeyPress &&
        esEnter(static_cast<QKeyEvent *>(evento)->key())) {
        btnBuscar->setFocus();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfmBuscCtas::FormShow()
{
    // m_patron is not cleared here, so reopening re-runs the last search over the whole chart,
    // while a first opening shows an empty list.
    CuentaId = 0;
    m_orden = QStringLiteral("N");
    cbOrdenNombre->setChecked(false);
    reabrir();
    EnfocarResultado();
}

void TfmBuscCtas::ArmarBusqueda()
{
    // Only the pattern and order are built here; callers reset CuentaId and then call reabrir.
    m_patron = PatronCuentas(eClave->text());
    m_orden = cbOrdenNombre->isChecked() ? QStringLiteral("A") : QStringLiteral("N");
}

// The list for the sub-tree of CuentaId with the last pattern; empty before any search.
void TfmBuscCtas::reabrir()
{
    // A null pattern means no search yet, so the query is skipped. A pattern that is empty but not
    // null still queries.
    if (m_patron.isNull()) {
        m_cuentas->vaciar();
        return;
    }
    conErrores([&] {
        reiniciar(m_tr);
        CuentasCo(m_tr).Buscar(*m_cuentas, CuentaId, m_orden, m_patron);
    });
    if (m_cuentas->filas() > 0)
        dbgCuentas->irAFila(0);
}

void TfmBuscCtas::EnfocarResultado()
{
    if (m_cuentas->filas() > 0)
        dbgCuentas->setFocus();
    else
        eClave->setFocus();
}

void TfmBuscCtas::btnBuscarClick()
{
    // Zero widens the search to the whole chart, dropping any major account chosen earlier.
    CuentaId = 0;
    ArmarBusqueda();
    reabrir();
    EnfocarResultado();
}

void TfmBuscCtas::cbOrdenNombreClick()
{
    // Keeps the highlighted account across a re-sort. For example, if row 3 holds CUENTA_ID 57 and
    // sorting by name puts 57 first, the grid moves to row 0. The text in the field is not
    // re-read, so this only re-sorts the last search.
    const int fila = dbgCuentas->filaActual();
    const Value actual = fila >= 0 ? m_cuentas->valor(fila, QStringLiteral("CUENTA_ID")) : Value();
    m_orden = cbOrdenNombre->isChecked() ? QStringLiteral("A") : QStringLiteral("N");
    reabrir();
    const int nueva = actual.isNull() ? -1 : m_cuentas->buscar(QStringLiteral("CUENTA_ID"), actual);
    if (nueva >= 0)
        dbgCuentas->irAFila(nueva);
}

// A cancelled TfmCtasMayor leaves its CuentaId at 0, which searches the whole chart. Otherwise the
// search covers the chosen major account's sub-tree, built from an empty name field.
void TfmBuscCtas::btnCuentasMayorClick()
{
    fmCtasMayor().exec();
    CuentaId = fmCtasMayor().CuentaId;
    eClave->clear();
    ArmarBusqueda();
    reabrir();
    EnfocarResultado();
}

void TfmBuscCtas::DevolverSeleccion()
{
    // With no current row, CuentaId keeps whatever it held, which is 0 or the last major account
    // chosen.
    const int fila = dbgCuentas->filaActual();
    if (fila >= 0)
        CuentaId = m_cuentas->valor(fila, QStringLiteral("CUENTA_ID")).asInt();
    // Empties the list and rolls back, so no read transaction stays open while the dialog is
    // closed.
    m_cuentas->vaciar();
    if (m_tr.active())
        conErrores([&] { m_tr.rollback(); });
    accept();
}

void TfmBuscCtas::btnCancelarClick()
{
    // Leaves the search as its close box does: the caller's account stays.
    reject();
}

// ---- TfmCuentasCo_Sel ----

TfmCuentasCo_Sel::TfmCuentasCo_Sel(TfmCuentasCo &cuentasCo, QWidget *parent)
    : VentanaModulo(parent)
    , m_cuentasCo(cuentasCo)
    , m_tr(Form1().IBDatabase1, Transaction::Mode::ReadCommittedReadOnly)
    , m_cuentas(tablaLectura(
          {columna("CUENTA_PT", "Número", 30), columna("NOMBRE_CUENTA", "Nombre Cuenta", 50)},
          this))
{
    setWindowTitle(QStringLiteral("Seleccione una Cuenta Contable"));
    lblTitulo = new QLabel(QStringLiteral("Cuentas contables"), this);
    dbgCuentas = rejilla(m_cuentas, this);
    // A double click or Enter chooses the account; the buttons do the same for a user who
    // looks for them, and let the user leave without choosing.
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Neither button is auto-default, so Enter in the grid reaches the event filter and is not
    // taken as a button click.
    btnAceptar->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);
    // Aceptar takes the same route as a double click, including the eligibility check.
    connect(btnAceptar, &QPushButton::clicked, this, [this] { dbgCuentasDblClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(dbgCuentas, 1);
    layout->addLayout(botones);
    resize(560, 480);
    dbgCuentas->installEventFilter(this);
    connect(dbgCuentas, &QAbstractItemView::doubleClicked, this, [this] { dbgCuentasDblClick(); });
}

TfmBuscCtas &TfmCuentasCo_Sel::fmBuscCtas()
{
    if (!m_fmBuscCtas)
        m_fmBuscCtas = new TfmBuscCtas(this);
    return *m_fmBuscCtas;
}

void TfmCuentasCo_Sel::FormShow()
{
    // Clears the type-ahead text left over from the last opening.
    m_busqueda.clear();
    conErrores([&] {
        reiniciar(m_tr);
        CuentasCo(m_tr).Todas(*m_cuentas);
    });
    if (m_cuentas->filas() > 0)
        dbgCuentas->irAFila(0);
}

void TfmCuentasCo_Sel::keyPressEvent(QKeyEvent *event)
{
    // F4 opens the search from anywhere in the window, and the grid's filter catches F4 when the
    // grid has focus.
    if (event->key() == Qt::Key_F4) {
        BuscarCuenta();
        return;
    }
    VentanaModulo::keyPressEvent(event);
}

bool TfmCuentasCo_Sel::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == dbgCuentas && dbgCuentas->isEnabled() && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_F4) {
            BuscarCuenta();
            return true;
        }
        // Only keys whose text starts with a printable character count as typing, so Tab and other
        // control keys pass through.
        const bool texto = !tecla->text().isEmpty() && tecla->text().at(0).isPrint();
        if (tecla->key() == Qt::Key_Backspace || texto) {
            teclaEnRejilla(tecla->key(), tecla->text());
            return true;
        }
        if (tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down)
            teclaEnRejilla(tecla->key(), {}); // then the grid moves as usual
        if (esEnter(tecla->key())) {
            dbgCuentasDblClick();
            return true;
        }
    }
    return VentanaModulo::eventFilter(objeto, evento);
}

// Type-ahead on the account number. Backspace, Up and Down clear the whole buffer; any other text
// is appended, and the grid jumps to the first row whose CUENTA_PT starts with the buffer,
// ignoring case. For example, typing 1, 1, 0 moves to the first number beginning "110". A miss
// leaves the row where it was but keeps the characters in the buffer.
void TfmCuentasCo_Sel::teclaEnRejilla(int tecla, const QString &texto)
{
    if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
        m_busqueda.clear();
        return;
    }
    m_busqueda += texto;
    for (int fila = 0; fila < m_cuentas->filas(); ++fila) {
        if (m_cuentas->valor(fila, QStringLiteral("CUENTA_PT"))
                .asString()
                .startsWith(m_busqueda, Qt::CaseInsensitive)) {
            dbgCuentas->irAFila(fila);
            return;
        }
    }
}

void TfmCuentasCo_Sel::BuscarCuenta()
{
    TfmBuscCtas &busqueda = fmBuscCtas();
    // Only the field is cleared; the search dialog's last pattern stays and is re-run when it
    // shows.
    busqueda.eClave->clear();
    busqueda.exec();
    // After a cancel, CuentaId is 0 or the major account last chosen there. If the id is not in
    // the list, the current row stays.
    const int fila = m_cuentas->buscar(QStringLiteral("CUENTA_ID"), busqueda.CuentaId);
    if (fila >= 0)
        dbgCuentas->irAFila(fila);
}

void TfmCuentasCo_Sel::dbgCuentasDblClick()
{
    const int fila = dbgCuentas->filaActual();
    if (fila < 0)
        return;
    // The account's TIPO decides whether it may be chosen, and a refusal is shown to the user
    // while the selector stays open.
    const ResultadoCatalogo elegible =
        ValidarCuentaElegida(m_cuentas->valor(fila, QStringLiteral("TIPO")).asString());
    if (!elegible.ok) {
        mostrarResultado(elegible);
        return;
    }
    const int cuentaId = m_cuentas->valor(fila, QStringLiteral("CUENTA_ID")).asInt();
    // If TfmCuentasCo refuses the new binding, this selector stays open.
    if (!m_cuentasCo.NuevaAsignacion(cuentaId))
        return;
    // The selector closes before the binding window opens modally, so the two are not stacked.
    accept();
    m_cuentasCo.exec();
}

// ---- TfmBuscCuentas ----

TfmBuscCuentas::TfmBuscCuentas(QWidget *parent)
    : QDialog(parent)
    , m_tr(Form1().IBDatabase1, Transaction::Mode::ReadCommittedReadOnly)
    , m_cuentas(tablaLectura({columna("CUENTA_PT", "Cuenta", 25),
                              columna("NOMBRE_CENTRO_COSTOS", "Centros de costo", 30),
                              columna("NOMBRE_FONDO", "Fondo", 30)},
                             this))
{
    setWindowTitle(QStringLiteral("Buscar número de cuenta"));
    eClave = new QLineEdit(this);
    cbMayusculas = new QCheckBox(QStringLiteral("&Coincidir mayúsculas y minúsculas"), this);
    cbCualquierPosicion = new QCheckBox(QStringLiteral("&Palabras en cualquier posición"), this);
    btnBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    // None of the three buttons is auto-default, so the event filter alone decides what Enter
    // does.
    btnBuscar->setAutoDefault(false);
    dbgCuentas = rejilla(m_cuentas, this);
    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setAutoDefault(false);
    auto *fila = new QHBoxLayout;
    fila->addWidget(eClave, 1);
    fila->addWidget(btnBuscar);
    auto *opciones = new QHBoxLayout;
    opciones->addWidget(cbMayusculas);
    opciones->addWidget(cbCualquierPosicion);
    opciones->addStretch();
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(btnAceptar);
    pie->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fila);
    layout->addLayout(opciones);
    layout->addWidget(dbgCuentas, 1);
    layout->addLayout(pie);
    resize(600, 440);
    // The filter chains focus on Enter: from the field to Buscar, from Buscar to the grid, and
    // from the grid to Aceptar.
    for (QObject *o : std::initializer_list<QObject *>{eClave, btnBuscar, dbgCuentas})
        o->installEventFilter(this);
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ArmarBusqueda(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { DevolverSeleccion(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(dbgCuentas, &QAbstractItemView::doubleClicked, this, [this] { DevolverSeleccion(); });
}

void TfmBuscCuentas::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

bool TfmBuscCuentas::eventFilter(QObject *objeto, QEvent *evento)
{
    const auto *control = qobject_cast<QWidget *>(objeto);
    // Events other than key presses, and keys on disabled widgets, pass through untouched.
    if (evento->type() != QEvent::KeyPress || (control && !control->isEnabled()))
        return QDialog::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent *>(evento)->key();
    if (objeto == eClave && esEnter(tecla)) {
        btnBuscar->setFocus();
        return true;
    }
    // Enter or Down on Buscar only moves focus to the grid; the search itself runs on a click.
    if (objeto == btnBuscar && (esEnter(tecla) || tecla == Qt::Key_Down)) {
        dbgCuentas->setFocus();
        return true;
    }
    if (objeto == dbgCuentas && esEnter(tecla)) {
        btnAceptar->setFocus();
        return true;
    }
    // Escape in the field or the grid closes the dialog without a choice.
    if ((objeto == eClave || objeto == dbgCuentas) && tecla == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfmBuscCuentas::FormShow()
{
    conErrores([&] {
        reiniciar(m_tr);
        // An opening lists every budget account, before any text is typed.
        CuentasCoAfec(m_tr).Buscar(*m_cuentas);
    });
    if (m_cuentas->filas() > 0)
        dbgCuentas->irAFila(0);
    EnfocarResultado();
}

void TfmBuscCuentas::EnfocarResultado()
{
    if (m_cuentas->filas() > 0)
        dbgCuentas->setFocus();
    else
        eClave->setFocus();
}

void TfmBuscCuentas::ArmarBusqueda()
{
    // The pattern can be null, and a null pattern finds nothing. The case checkbox makes the
    // comparison follow the case as typed.
    const Value patron = PatronCuentasPresupuesto(eClave->text(), cbCualquierPosicion->isChecked());
    conErrores([&] {
        reiniciar(m_tr);
        CuentasCoAfec(m_tr).Buscar(*m_cuentas, patron, cbMayusculas->isChecked());
    });
    if (m_cuentas->filas() > 0)
        dbgCuentas->irAFila(0);
    EnfocarResultado();
}

void TfmBuscCuentas::DevolverSeleccion()
{
    const int fila = dbgCuentas->filaActual();
    // Without a current row or a callback, nothing is returned, but the dialog still closes as
    // accepted.
    if (fila >= 0 && DevolverA) {
        const auto v = [&](const char *campo) {
            return m_cuentas->valor(fila, QString::fromLatin1(campo));
        };
        // The braces fill DevolverA's argument by position, so this order must follow that
        // argument's declaration.
        DevolverA({v("CUENTA_ID").asInt(), v("CENTRO_COSTO_ID").asInt(), v("FONDO_ID").asInt(),
                   v("NOMBRE_CENTRO_COSTOS").asString(), v("NOMBRE_FONDO").asString(),
                   v("CUENTA_PT").asString()});
    }
    m_cuentas->vaciar();
    if (m_tr.active())
        conErrores([&] { m_tr.rollback(); });
    accept();
}

} // namespace rq::presupuesto::catalogos

/*
 * Two dialogs that edit the request-authorisation amount ranges of each user. TForm26 lists the
 * users read through its FuenteUsuarios transaction and shows their two ranges in a parallel
 * read-only grid. Abrir or a double click copies the chosen user's id and name into the single
 * TForm27 it owns, runs that dialog modally and then reads every range again. TForm27 loads that
 * user's ranges in a short transaction that is rolled back and keeps them in m_leidos. On Guardar
 * it validates the four edits and passes the old and new ranges to GuardarRangosUsuario in a new
 * transaction, so UsuarioSelId and UsuarioSelNombre must be set before FormShow runs.
 */
#include "budget/informacion/ui/TForm26.h"

#include "common/errores/MensajeError.h"
#include "common/ui/Barra.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto {

namespace {

// This is the heading shown only when saving fails in tbGuardarClick; read failures are reported
// without it.
const LugarError kImportesUsuarioLugar{
    QStringLiteral("No fue posible guardar los importes."), {}, true};

QString textoImporte(const Decimal &d)
{
    // Both the edits and the grid use this format of two decimals with grouping, so they show the
    // same text for an amount.
    return formats::groupedNumber(d, 2);
}

// What an amount edit of a level is called in its refusals.
QString campoImporte(bool inicial, int nivel)
{
    // Example: inicial true and nivel 2 give: El importe "De:" de la autorización de Cot 2.
    return QStringLiteral("El importe \"%1\" de la autorización de Cot %2")
        .arg(inicial ? QStringLiteral("De:") : QStringLiteral("Hasta:"))
        .arg(nivel);
}

// The amount of an edit numerosCapturados has accepted: an empty one counts as 0.
Decimal importeCapturado(QLineEdit *edit)
{
    // The field name is empty because numerosCapturados has already refused bad text, and an empty
    // edit is saved as 0 rather than as null.
    const NumeroCapturado importe = numeroDeCampo({edit, QString()});
    return importe.vacio ? Decimal(0) : importe.valor;
}

QTableWidget *rejillaSoloLectura(QWidget *padre, const QStringList &titulos)
{
    // Cells cannot be edited and only one whole row can be selected at a time, so currentRow
    // identifies exactly one user.
    auto *t = new QTableWidget(0, static_cast<int>(titulos.size()), padre);
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

} // namespace

// ---------------------------------------------------------------- one user's ranges

TForm27::TForm27(Database &database, QWidget *parent)
    : VentanaModulo(parent)
    , m_database(database)
{
    auto *barra = catalogos::nuevaBarra(this);
    tbGuardar =
        catalogos::botonBarra(barra, QStringLiteral("Guardar"), QStringLiteral("Guardar y cerrar"));
    tbSalir =
        catalogos::botonBarra(barra, QStringLiteral("Salir"), QStringLiteral("Cancelar y salir"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    // Builds one level's group: both edits are right-aligned and limited to kNumImporte, and their
    // refusal names the level and whether the bound is "De:" or "Hasta:".
    const auto grupo = [&](int nivel, QLineEdit *&de, QLineEdit *&hasta) {
        auto *g = new QGroupBox(QStringLiteral("Autorización de Cot %1 ").arg(nivel), this);
        auto *f = new QFormLayout(g);
        de = new QLineEdit(g);
        hasta = new QLineEdit(g);
        for (QLineEdit *e : {de, hasta}) {
            e->setAlignment(Qt::AlignRight);
            limitarCampoNumero(e, campoImporte(e == de, nivel), kNumImporte);
        }
        f->addRow(QStringLiteral("De:"), de);
        f->addRow(QStringLiteral("Hasta:"), hasta);
        layout->addWidget(g);
    };
    grupo(1, eDeA1, eHastaA1);
    grupo(2, eDeA2, eHastaA2);
    connect(tbGuardar, &QToolButton::clicked, this, [this] { tbGuardarClick(); });
    connect(tbSalir, &QToolButton::clicked, this, [this] { tbSalirClick(); });
}

void TForm27::FormShow()
{
    setWindowTitle(QStringLiteral("Configuración de importes de <<") + UsuarioSelNombre +
                   QStringLiteral(">>"));
    // Cleared first so that a failed read shows default ranges instead of the previous user's
    // amounts.
    m_leidos = {};
    try {
        Transaction tr(m_database);
        m_leidos = LeerRangosUsuario(tr, UsuarioSelId);
        // The read needs only a snapshot, so the transaction ends with a rollback and writes
        // nothing.
        tr.rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
    eDeA1->setText(textoImporte(m_leidos.a1.rango.inicial));
    eHastaA1->setText(textoImporte(m_leidos.a1.rango.final_));
    eDeA2->setText(textoImporte(m_leidos.a2.rango.inicial));
    eHastaA2->setText(textoImporte(m_leidos.a2.rango.final_));
}

void TForm27::tbGuardarClick()
{
    // A text the amount column does not take as typed ("1,5", "1.2.3", a third decimal) is
    // refused, never read as another amount.
    if (!numerosCapturados({{eDeA1, campoImporte(true, 1)},
                            {eHastaA1, campoImporte(false, 1)},
                            {eDeA2, campoImporte(true, 2)},
                            {eHastaA2, campoImporte(false, 2)}}))
        return;
    // Amounts are taken only after all four edits have passed validation, so no half-checked set
    // ever reaches the save.
    const RangoImportes a1{importeCapturado(eDeA1), importeCapturado(eHastaA1)};
    const RangoImportes a2{importeCapturado(eDeA2), importeCapturado(eHastaA2)};
    QString mensaje;
    try {
        Transaction tr(m_database);
        // m_leidos, the ranges this dialog read, is passed along with the new ones. A non-empty
        // answer is shown as information and keeps the dialog open, and only an empty answer
        // accepts.
        mensaje = GuardarRangosUsuario(tr, UsuarioSelId, m_leidos, a1, a2);
    } catch (const DbError &e) {
        // A DbError also keeps the dialog open with the edits as they were typed.
        avisarError(e, kImportesUsuarioLugar);
        return;
    }
    if (!mensaje.isEmpty()) {
        dialogs().information(mensaje);
        return;
    }
    accept();
}

void TForm27::tbSalirClick()
{
    reject();
}

// ---------------------------------------------------------------- the users

TForm26::TForm26(Database &database, FuenteUsuarios usuarios, QWidget *parent)
    : VentanaModulo(parent)
    , m_database(database)
    , m_fuenteUsuarios(std::move(usuarios))
    , m_form27(new TForm27(database, this))
{
    // m_form27 is created once with this window as its parent and reused for every user, and Qt
    // deletes it together with the window.
    setWindowTitle(QStringLiteral("Presupuestos por usuario"));
    auto *barra = catalogos::nuevaBarra(this);
    tbAbrir = catalogos::botonBarra(barra, QStringLiteral("Abrir"), QStringLiteral("Abrir"));
    tbSalir =
        catalogos::botonBarra(barra, QStringLiteral("Salir"), QStringLiteral("Cancelar y salir"));
    auto *grupoUsuarios = new QGroupBox(QStringLiteral("Usuarios"), this);
    dbgUsuarios = rejillaSoloLectura(grupoUsuarios, {QStringLiteral("Nombre")});
    (new QVBoxLayout(grupoUsuarios))->addWidget(dbgUsuarios);
    auto *grupoImportes =
        new QGroupBox(QStringLiteral("Importes de autorización de solicitud de cotización"), this);
    dbgImportes = rejillaSoloLectura(grupoImportes,
                                     {QStringLiteral("A1\nDe:"), QStringLiteral("A1\nHasta:"),
                                      QStringLiteral("A2\nDe:"), QStringLiteral("A2\nHasta:")});
    (new QVBoxLayout(grupoImportes))->addWidget(dbgImportes);
    auto *cuerpo = new QHBoxLayout;
    cuerpo->addWidget(grupoUsuarios, 1);
    cuerpo->addWidget(grupoImportes, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    layout->addLayout(cuerpo);
    resize(720, 420);

    // The two grids list the same users in the same order: either one moves the other.
    connect(dbgUsuarios, &QTableWidget::currentCellChanged, this,
            [this](int fila) { dbgImportes->selectRow(fila); });
    connect(dbgImportes, &QTableWidget::currentCellChanged, this,
            [this](int fila) { dbgUsuarios->selectRow(fila); });
    connect(dbgUsuarios, &QTableWidget::cellDoubleClicked, this,
            [this] { AbrirImportesUsuario(); });
    connect(tbAbrir, &QToolButton::clicked, this, [this] { AbrirImportesUsuario(); });
    connect(tbSalir, &QToolButton::clicked, this, [this] { tbSalirClick(); });
}

void TForm26::FormShow()
{
    // Cleared first so that a failed read lists no users rather than the previous ones;
    // AsegurarImportesUsuarios still runs with the empty list.
    m_usuarios.clear();
    try {
        // m_fuenteUsuarios is called on every show, so the configuration transaction is fetched
        // again each time the window opens.
        m_usuarios = LeerUsuariosImportes(m_fuenteUsuarios());
    } catch (const DbError &e) {
        avisarError(e);
    }
    // Runs on the module's database with the list just read; a non-empty answer is shown only as
    // information, and the ranges are read regardless.
    const QString mensaje = AsegurarImportesUsuarios(m_database, m_usuarios);
    if (!mensaje.isEmpty())
        dialogs().information(mensaje);
    Importes();
}

void TForm26::Importes()
{
    try {
        Transaction tr(m_database);
        // LeerImportes fills the ranges into m_usuarios in place; after a failure the grid shows
        // whatever those entries already held.
        LeerImportes(tr, m_usuarios);
        tr.rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
    // Both grids get one row per user in the same order, which the paired selection handlers rely
    // on.
    dbgUsuarios->setRowCount(static_cast<int>(m_usuarios.size()));
    dbgImportes->setRowCount(static_cast<int>(m_usuarios.size()));
    for (int fila = 0; fila < static_cast<int>(m_usuarios.size()); ++fila) {
        const UsuarioImportes &u = m_usuarios[static_cast<size_t>(fila)];
        dbgUsuarios->setItem(fila, 0, new QTableWidgetItem(u.nombre));
        // The four columns are A1 from, A1 to, A2 from and A2 to, in the order of the amount
        // grid's headers.
        const Decimal importes[] = {u.a1.inicial, u.a1.final_, u.a2.inicial, u.a2.final_};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(textoImporte(importes[c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbgImportes->setItem(fila, c, item);
        }
    }
    // Selecting row 0 here also selects it in the amount grid through the currentCellChanged link.
    if (!m_usuarios.empty())
        dbgUsuarios->setCurrentCell(0, 0);
}

void TForm26::AbrirImportesUsuario()
{
    // -1, meaning no current row, and any row past the list both open nothing.
    const int fila = dbgUsuarios->currentRow();
    if (fila < 0 || fila >= static_cast<int>(m_usuarios.size()))
        return;
    m_form27->UsuarioSelNombre = m_usuarios[static_cast<size_t>(fila)].nombre;
    m_form27->UsuarioSelId = m_usuarios[static_cast<size_t>(fila)].usuarioId;
    m_form27->exec();
    // All ranges are read again whether the user saved or cancelled.
    Importes();
}

void TForm26::tbSalirClick()
{
    reject();
}

} // namespace rq::presupuesto

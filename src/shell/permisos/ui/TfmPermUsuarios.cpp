/*
 * The permissions window: host users in a table, the current user's grants as a check-box tree,
 * and actions to save, copy and apply database rights. Showing it checks the catalogue, lists the
 * users and builds the first user's tree through trTrans; choosing another row rebuilds the tree.
 * Each tree item keeps its record key and the grant state read, which the save compares against to
 * write only changed checks. The save and the copy run on trTrans and commit there, while "Aplicar
 * derechos" commits trTrans first and runs on trTransAux. Automatic close of the module stays off
 * from show until done().
 */
#include "shell/permisos/ui/TfmPermUsuarios.h"

#include "common/errores/MensajeError.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "shell/permisos/CatalogoPermisos.h"
#include "shell/permisos/ui/TfmCopiaDerechos.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rq {
namespace {

// Item data role holding the usuarioId in the user table and the record key in the tree.
constexpr int kClave = Qt::UserRole;
// Whether the user held the grant when the tree was read: the save writes only the checks
// changed since.
constexpr int kConcedido = Qt::UserRole + 1;

// The window's progress bar as the progress of a long task.
class BarraProgreso : public Progress
{
public:
    explicit BarraProgreso(QProgressBar *barra)
        : m_barra(barra)
    {}
    void setMaximum(int maximum) override { m_barra->setMaximum(maximum); }
    void setValue(int value) override
    {
        m_barra->setValue(value);
        // Events are processed so the bar repaints during a long run, but user input is excluded
        // so no click reaches the window meanwhile.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void setText(const QString &) override {}
    // Never cancelled: the run goes on to its end or its first error.
    bool cancelled() const override { return false; }

private:
    QProgressBar *m_barra;
};

QString tituloPermisos(const QString &nombre)
{
    // For an empty name it gives "Permisos <<>>", the caption before any user is shown.
    return QStringLiteral("Permisos <<") + nombre + QStringLiteral(">>");
}

} // namespace

TfmPermUsuarios::TfmPermUsuarios(Modulo &modulo, Database &configuracion, QWidget *parent)
    : QDialog(parent)
    , trTrans(modulo.IBDatabase1)
    , trTransAux(modulo.IBDatabase1)
    , m_modulo(modulo)
    , m_trUsuarios(configuracion, Transaction::Mode::ReadCommittedReadOnly)
{
    setWindowTitle(QStringLiteral("Permisos de usuarios"));

    tbBotonera = new QToolBar(this);
    tbGuardar = tbBotonera->addAction(QStringLiteral("Guardar"));
    tbGuardar->setToolTip(QStringLiteral("Guardar y cerrar"));
    tbSalir = tbBotonera->addAction(QStringLiteral("Salir"));
    tbSalir->setToolTip(QStringLiteral("Cancelar y salir"));

    GroupBox2 = new QGroupBox(QStringLiteral("Usuarios"), this);
    wwDBGrid1 = new QTableWidget(0, 1, GroupBox2);
    wwDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nombre")});
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->verticalHeader()->hide();
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    wwDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    pmUsuarios = new QMenu(this);
    Aplicarderechos =
        pmUsuarios->addAction(QStringLiteral("Aplicar derechos a usuarios (lectura y escritura)"));
    auto *usuarios = new QVBoxLayout(GroupBox2);
    usuarios->addWidget(wwDBGrid1);

    GroupBox1 = new QGroupBox(tituloPermisos(QString()), this);
    TreeView1 = new QTreeWidget(GroupBox1);
    TreeView1->setHeaderHidden(true);
    Progressbar1 = new QProgressBar(GroupBox1);
    Progressbar1->hide();
    auto *permisosLayout = new QVBoxLayout(GroupBox1);
    permisosLayout->addWidget(TreeView1);
    permisosLayout->addWidget(Progressbar1);

    Button1 = new QPushButton(QStringLiteral("Copiar derechos..."), this);
    Button1->setAutoDefault(false);

    auto *cuerpo = new QHBoxLayout;
    cuerpo->addWidget(GroupBox2, 1);
    cuerpo->addWidget(GroupBox1, 2);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(tbBotonera);
    layout->addLayout(cuerpo);
    layout->addLayout(botones);
    resize(720, 520);

    // The copy dialog works on trTrans, so its commit or rollback also ends the transaction this
    // window reads the tree through.
    fmCopiaDerechos = new TfmCopiaDerechos(configuracion, trTrans, this);

    connect(tbGuardar, &QAction::triggered, this, [this] { tbGuardarClick(); });
    connect(tbSalir, &QAction::triggered, this, [this] { tbSalirClick(); });
    connect(Aplicarderechos, &QAction::triggered, this, [this] { AplicarderechosClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(wwDBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        pmUsuarios->popup(wwDBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(wwDBGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                // currentCellChanged also fires on a column change within the same row; only a new
                // row rebuilds the tree.
                if (row != previous)
                    wwDBGrid1RowChanged();
            });
}

TfmPermUsuarios::~TfmPermUsuarios() = default;

void TfmPermUsuarios::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CargarVentanaPermisos();
    // Turned off after the load; done() turns it back on.
    m_modulo.HabilitarCierreAut(false);
}

void TfmPermUsuarios::done(int result)
{
    // Nothing is pending here: every change the window makes is committed where it is made.
    if (trTrans.active())
        trTrans.rollback();
    // done() runs for accept, reject and closing alike, so automatic close is restored on every
    // way out.
    m_modulo.HabilitarCierreAut(true);
    QDialog::done(result);
}

void TfmPermUsuarios::CargarUsuarios()
{
    // A transaction left open by an earlier failure is rolled back, so start() always begins a
    // fresh one.
    if (m_trUsuarios.active())
        m_trUsuarios.rollback();
    m_trUsuarios.start();
    m_usuarios = permisos::LeerUsuarios(m_trUsuarios);
    m_trUsuarios.commit();

    // Signals are blocked so clearing the rows and selecting the first one fire no row change;
    // callers show the user themselves afterwards.
    const QSignalBlocker bloqueo(wwDBGrid1);
    wwDBGrid1->setRowCount(0);
    for (const permisos::UsuarioHost &u : m_usuarios) {
        const int fila = wwDBGrid1->rowCount();
        wwDBGrid1->insertRow(fila);
        auto *item = new QTableWidgetItem(u.nombre);
        item->setData(kClave, u.usuarioId);
        wwDBGrid1->setItem(fila, 0, item);
    }
    // With no users the current row stays -1: the caption has an empty name and the tree holds
    // only its root.
    if (wwDBGrid1->rowCount() > 0)
        wwDBGrid1->setCurrentCell(0, 0);
}

void TfmPermUsuarios::mostrarUsuario()
{
    GroupBox1->setTitle(tituloPermisos(usuarioActualNombre()));
    CargarArbolPermisos();
}

void TfmPermUsuarios::CargarVentanaPermisos()
{
    try {
        trTrans.ensureStarted();
        // The catalogue is brought up to date before the tree is read, so the tree is built from
        // the current catalogue.
        permisos::ActualizarCatalogoPermisos(trTrans);
        CargarUsuarios();
        mostrarUsuario();
    } catch (const DbError &e) {
        if (trTrans.active())
            trTrans.rollback();
        avisarError(e, {QStringLiteral("No fue posible leer los usuarios y sus permisos.")});
    }
    // Hidden on every path, including after a failed read.
    Progressbar1->hide();
}

int TfmPermUsuarios::usuarioActualId() const
{
    const int fila = wwDBGrid1->currentRow();
    // 0 when no row is current.
    return fila >= 0 ? wwDBGrid1->item(fila, 0)->data(kClave).toInt() : 0;
}

QString TfmPermUsuarios::usuarioActualNombre() const
{
    const int fila = wwDBGrid1->currentRow();
    return fila >= 0 ? wwDBGrid1->item(fila, 0)->text() : QString();
}

void TfmPermUsuarios::CargarArbolPermisos()
{
    TreeView1->clear();
    auto *raiz = new QTreeWidgetItem(TreeView1, {QStringLiteral("Permisos")});
    // The root holds key kSinPadre, so nodo() finds it by that key.
    raiz->setData(0, kClave, QString::fromLatin1(permisos::kSinPadre));
    // Without a current user the tree holds the root alone.
    if (wwDBGrid1->currentRow() < 0)
        return;
    // The tree is read in the shared transaction, started again if a commit or rollback ended it.
    trTrans.ensureStarted();
    QHash<QString, QTreeWidgetItem *> nodos;
    for (const permisos::NodoPermiso &n :
         permisos::CargarArbolPermisos(trTrans, usuarioActualId())) {
        // Groups hang from the root; every other node from the item already made for its parent
        // key, which the catalogue order places first.
        QTreeWidgetItem *padre = n.grupo ? raiz : nodos.value(n.clavePadre);
        auto *item = new QTreeWidgetItem(padre, {n.nombre});
        item->setData(0, kClave, n.clave);
        if (!n.grupo) {
            item->setCheckState(0, n.concedido ? Qt::Checked : Qt::Unchecked);
            // Only permission nodes carry a check and the state read; groups keep neither.
            item->setData(0, kConcedido, n.concedido);
        }
        // The first item with a key is the one kept, so a repeated key puts later children under
        // that first item.
        if (!nodos.contains(n.clave))
            nodos.insert(n.clave, item);
    }
    // Every group open, so the grants' check marks show without a click.
    TreeView1->expandToDepth(1);
}

QTreeWidgetItem *TfmPermUsuarios::nodo(const QString &clave) const
{
    // Walks every item depth-first and returns the first whose key matches, so the cost grows with
    // the size of the tree.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->data(0, kClave).toString() == clave)
            return *it;
    }
    return nullptr;
}

void TfmPermUsuarios::wwDBGrid1RowChanged()
{
    try {
        // CargarArbolPermisos clears the tree and adds the root before reading, so after a failure
        // the tree shows only the root.
        mostrarUsuario();
    } catch (const DbError &e) {
        avisarError(e, {QStringLiteral("No fue posible leer los permisos del usuario.")});
    }
}

std::vector<permisos::DerechoMarcado> TfmPermUsuarios::GuardarArbolPermisos() const
{
    std::vector<permisos::DerechoMarcado> derechos;
    QTreeWidgetItem *raiz = TreeView1->topLevelItem(0);
    // With no root, or a tree that has not been built, the list is empty.
    if (!raiz || raiz->text(0) != QStringLiteral("Permisos"))
        return derechos;
    // Only two levels are walked, groups under the root and their direct children; the save finds
    // each key again from these two captions through ClavePermiso.
    for (int g = 0; g < raiz->childCount(); ++g) {
        const QTreeWidgetItem *grupo = raiz->child(g);
        for (int p = 0; p < grupo->childCount(); ++p) {
            const QTreeWidgetItem *permiso = grupo->child(p);
            // The check as it stands, beside the state read when the tree was built, lets the save
            // skip nodes left as they were.
            derechos.push_back({grupo->text(0), permiso->text(0),
                                permiso->checkState(0) == Qt::Checked,
                                permiso->data(0, kConcedido).toBool()});
        }
    }
    return derechos;
}

void TfmPermUsuarios::tbGuardarClick()
{
    // usuarioActualId is 0 and the name empty when no row is current.
    const permisos::ResultadoGuardado r = permisos::GuardarArbolPermisos(
        trTrans, usuarioActualId(), usuarioActualNombre(), GuardarArbolPermisos());
    if (r.ok)
        dialogs().information(r.mensaje);
    else
        dialogs().error(r.mensaje);
    // The window closes after the message whether the save succeeded or not.
    accept();
}

void TfmPermUsuarios::tbSalirClick()
{
    if (trTrans.active())
        trTrans.rollback();
    reject();
}

void TfmPermUsuarios::AplicarderechosClick()
{
    try {
        // Anything open in trTrans is committed before the run, which commits trTransAux on its
        // own.
        if (trTrans.active())
            trTrans.commit();
        Progressbar1->show();
        BarraProgreso barra(Progressbar1);
        // Uses the current row's name; the run steps the bar through the tables and then the
        // procedures.
        permisos::AplicarDerechosBD(trTransAux, usuarioActualNombre(), &barra);
        Progressbar1->hide();
        // Users and tree are read again once the run has committed.
        CargarUsuarios();
        mostrarUsuario();
    } catch (const DbError &e) {
        // The grants already given are dropped with the failed run rather than left pending
        // for whichever run commits next.
        if (trTransAux.active())
            trTransAux.rollback();
        Progressbar1->hide();
        avisarError(e, {QStringLiteral("No fue posible aplicar los permisos del usuario.")});
    }
}

void TfmPermUsuarios::Button1Click()
{
    fmCopiaDerechos->UsuarioDestinoId = usuarioActualId();
    // UsuarioDestinoId is set before every exec, since the one dialog serves every user.
    fmCopiaDerechos->exec();
    // Everything is reloaded so the tree shows the copied grants; the reload makes the first user
    // current again, not necessarily the one copied onto.
    CargarVentanaPermisos();
}

} // namespace rq

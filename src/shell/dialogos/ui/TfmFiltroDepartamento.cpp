#include "shell/dialogos/ui/TfmFiltroDepartamento.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rq {

TfmFiltroDepartamento::TfmFiltroDepartamento(QWidget *parent)
    : VentanaGuardarSalir(QStringLiteral("Filtrar por departamento"),
                          QStringLiteral("Mostrar documentos"), QStringLiteral("Salir"), parent)
{
    rbTodos = new QRadioButton(QStringLiteral("Todos los departamentos"), GroupBox1);
    rbDepartamento = new QRadioButton(QStringLiteral("Departamento:"), GroupBox1);

    // The pick shows the department names in one titled column; its text may also hold a name
    // no longer in the list (a filter saved earlier), which then stays as it was.
    dblcDepartamento = new QComboBox(GroupBox1);
    dblcDepartamento->setToolTip(QStringLiteral("Departamentos"));
    // The model starts with no rows and one column, and FormShow fills the rows. The static_cast
    // in FormShow depends on this model being a QStandardItemModel.
    auto *model = new QStandardItemModel(0, 1, dblcDepartamento);
    model->setHorizontalHeaderLabels({QStringLiteral("Departamento")});
    dblcDepartamento->setModel(model);
    auto *view = new QTableView(dblcDepartamento);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    dblcDepartamento->setView(view);
    // The pick is editable so that setEditText can show a name that is not in the list. Its line
    // edit is read-only, so the user still cannot type a name.
    dblcDepartamento->setEditable(true);
    dblcDepartamento->lineEdit()->setReadOnly(true);
    dblcDepartamento->setMinimumContentsLength(30);

    auto *departamento = new QHBoxLayout;
    departamento->addWidget(rbDepartamento);
    departamento->addWidget(dblcDepartamento);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(rbTodos);
    group->addLayout(departamento);

    // Picking a name also checks "Departamento:", so the user does not need a second click before
    // saving.
    connect(dblcDepartamento, &QComboBox::activated, this, [this] { dblcDepartamentoCloseUp(); });
}

bool TfmFiltroDepartamento::Editar(QString &filtroDepartamento)
{
    FiltroDepartamento = filtroDepartamento;
    exec();
    // If the window is closed without "Mostrar documentos", the caller's filter is left unchanged.
    if (Aceptado)
        filtroDepartamento = FiltroDepartamento;
    return Aceptado;
}

void TfmFiltroDepartamento::FormShow()
{
    // Reset on each show, so an earlier accepted run does not count for this one.
    Aceptado = false;
    m_departamentos.clear();
    // On a DbError the message is shown and the list stays empty. The window still opens, with the
    // saved filter shown as text.
    try {
        Transaction tr(Form1().IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        m_departamentos = ListarDepartamentos(tr);
    } catch (const DbError &e) {
        avisarError(e, {QStringLiteral("No fue posible leer los departamentos.")});
    }
    auto *model = static_cast<QStandardItemModel *>(dblcDepartamento->model());
    // Old rows are removed first, so showing the window again does not list each name twice.
    model->removeRows(0, model->rowCount());
    for (const Departamento &d : m_departamentos)
        model->appendRow(new QStandardItem(d.nombre));

    if (FiltroDepartamento != QStringLiteral("%")) {
        dblcDepartamento->setCurrentIndex(
            LocalizarDepartamento(m_departamentos, FiltroDepartamento));
        // Runs after setCurrentIndex so the saved name stays in the text. For example, a saved
        // "Compras" that is no longer in the list still shows as "Compras" and is saved again
        // unchanged.
        dblcDepartamento->setEditText(FiltroDepartamento);
        rbDepartamento->setChecked(true);
    } else {
        dblcDepartamento->setCurrentIndex(-1);
        dblcDepartamento->setEditText(QString());
        rbTodos->setChecked(true);
    }
}

void TfmFiltroDepartamento::dblcDepartamentoCloseUp()
{
    rbDepartamento->setChecked(true);
}

void TfmFiltroDepartamento::tbGuardarClick()
{
    // FiltroDepartamento changes only here, and Editar passes it to the caller only because
    // Aceptado is set next.
    FiltroDepartamento =
        GuardarFiltroDepartamento(rbDepartamento->isChecked(), dblcDepartamento->currentText());
    Aceptado = true;
    accept();
}

} // namespace rq

/*
 * Provides the company chooser, a read-only table with one column where a single row can be
 * selected, backed by a QStandardItemModel. setCompanies refills the table and clears the last
 * choice. A key filter on the table turns Enter into Aceptar and a single typed character into a
 * jump to the first matching name. The result stays in m_choice for the caller to read after the
 * modal run.
 */
#include "session/login/ui/TfmEmpresas.h"

#include "session/login/LoginService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rq {

TfmEmpresas::TfmEmpresas(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Seleccionar empresa"));
    m_model.setColumnCount(1);
    // The column is the host's short name; the user reads what it is: the company.
    m_model.setHorizontalHeaderLabels({QStringLiteral("Empresa")});

    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setModel(&m_model);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->verticalHeader()->hide();
    wwDBGrid1->setColumnWidth(0, wwDBGrid1->fontMetrics().averageCharWidth() * 36);
    wwDBGrid1->installEventFilter(this);

    isEmpresa = new QLineEdit(this);
    isEmpresa->hide();

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Neither button takes Enter on its own; on the grid, the event filter turns Enter into
    // Aceptar.
    btnAceptar->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAceptar);
    buttons->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wwDBGrid1);
    layout->addWidget(isEmpresa);
    layout->addLayout(buttons);

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfmEmpresas::setCompanies(const QStringList &companies)
{
    // Removes the rows but keeps the column and its header.
    m_model.removeRows(0, m_model.rowCount());
    for (const QString &name : companies)
        m_model.appendRow(new QStandardItem(name));
    // Putting the first row current lets an immediate Enter accept the first company. An empty
    // list leaves no current row.
    if (m_model.rowCount() > 0)
        wwDBGrid1->setCurrentIndex(m_model.index(0, 0));
    isEmpresa->clear();
    m_choice.reset();
}

QString TfmEmpresas::currentCompany() const
{
    const QModelIndex current = wwDBGrid1->currentIndex();
    // With no current row, the result is an empty string.
    return current.isValid() ? m_model.item(current.row(), 0)->text() : QString();
}

void TfmEmpresas::btnAceptarClick()
{
    m_choice = currentCompany();
    accept();
}

void TfmEmpresas::btnCancelarClick()
{
    // A sentinel that stays distinct from nullopt, which is what the caller sees when the window
    // is closed some other way.
    m_choice = LoginService::kNinguna;
    reject();
}

void TfmEmpresas::buscar(const QString &text)
{
    // The search text is replaced, not extended. Rows Alfa, Beta and bravo with "b" typed make
    // Beta current, because the match ignores case and the first row wins.
    isEmpresa->setText(text);
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (m_model.item(row, 0)->text().startsWith(text, Qt::CaseInsensitive)) {
            wwDBGrid1->setCurrentIndex(m_model.index(row, 0));
            return;
        }
    }
}

bool TfmEmpresas::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on an enabled grid are handled here; everything else goes through normal
    // handling.
    if (watched != wwDBGrid1 || !wwDBGrid1->isEnabled() || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        btnAceptarClick();
        return true;
    }
    const QString text = key->text();
    // Space, arrow keys and other keys with no printable character fall through to the grid's own
    // handling. A consumed character never reaches the grid's built-in keyboard search.
    if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) {
        buscar(text);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rq

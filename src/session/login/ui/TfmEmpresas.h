#pragma once

#include <QDialog>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace rq {

// The company picker: the companies the user may open, one column NOMBRE_CORTO, with a
// search by first letter.
class TfmEmpresas : public QDialog
{
    Q_OBJECT
public:
    explicit TfmEmpresas(QWidget *parent = nullptr);

    // Fills the grid, puts the first company current and forgets the last choice.
    void setCompanies(const QStringList &companies);
    // The company accepted, "_NINGUNA_" after "Cancelar", nullopt when the window was closed
    // otherwise (the caller then keeps the company chosen before).
    const std::optional<QString> &choice() const { return m_choice; }
    QString currentCompany() const;

    QTableView *wwDBGrid1; // the companies
    QLineEdit *isEmpresa;  // hidden: holds the search text
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;

    void btnAceptarClick();
    void btnCancelarClick();
    // Typing a character replaces the search text with it and moves to the first company
    // whose name begins with it.
    void buscar(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStandardItemModel m_model;
    std::optional<QString> m_choice;
};

} // namespace rq

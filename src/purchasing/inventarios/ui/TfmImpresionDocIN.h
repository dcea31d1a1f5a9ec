#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace rq {
class Modulo;
class ReportRunner;
} // namespace rq

namespace rq::inventarios {

// "Impresión de documentos": prints or previews an inventory document the module wrote into
// the host, found by its folio and concept, with the host's inventory template "Inventario"
// and its amount in words.
class TfmImpresionDocIN : public QDialog
{
    Q_OBJECT
public:
    explicit TfmImpresionDocIN(Modulo &modulo, QWidget *parent = nullptr);
    void setReportRunner(ReportRunner *runner) { m_runner = runner; }

    // The concept's name, set by the caller.
    QString Documento;
    QLineEdit *eFolio() const { return m_eFolio; }
    QComboBox *dbConcepto() const { return m_dbConcepto; }

    void FormShow();
    // "Imprimir" (mode "I") and "Vista previa" (mode "V").
    void Imprimir(const QString &modo);
    void ToolButton1Click() { Imprimir(QStringLiteral("I")); }
    void btnVistaPreviaClick() { Imprimir(QStringLiteral("V")); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Modulo &m_modulo;
    ReportRunner *m_runner = nullptr;
    QLineEdit *m_eFolio = nullptr;
    QComboBox *m_dbConcepto = nullptr;
};

} // namespace rq::inventarios

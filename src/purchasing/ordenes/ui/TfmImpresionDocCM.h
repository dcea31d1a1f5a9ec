#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace rq {
class Modulo;
class ReportRunner;
} // namespace rq

namespace rq::ordenes {

// "Impresión de documentos": prints or previews a purchase document the module wrote into the
// host, found by its folio, with the host's purchase template "Compra".
class TfmImpresionDocCM : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;

    explicit TfmImpresionDocCM(Modulo &modulo, QWidget *parent = nullptr);
    void setReportRunner(ReportRunner *runner) { m_runner = runner; }

    QLineEdit *eFolio() const { return m_eFolio; }
    QComboBox *cbTipoDocumentoVe() const { return m_cbTipoDocumentoVe; }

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
    QComboBox *m_cbTipoDocumentoVe = nullptr;
};

} // namespace rq::ordenes

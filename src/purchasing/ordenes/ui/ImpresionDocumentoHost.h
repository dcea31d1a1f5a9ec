#pragma once

#include <QDialog>

class QFormLayout;
class QLineEdit;

namespace rq {
class Modulo;
class ReportRunner;
} // namespace rq

namespace rq::ordenes {

// "Impresión de documentos" as both host-document print windows have it: the tool bar
// ("Imprimir", "Vista previa", "Salir"), the kind of document the window adds, the free folio
// and the module's auto-close switched off while it is shown.
class ImpresionDocumentoHost : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;

    ImpresionDocumentoHost(Modulo &modulo, QWidget *parent);
    void setReportRunner(ReportRunner *runner) { m_runner = runner; }

    QLineEdit *eFolio() const { return m_eFolio; }

    // Showing the window: the kind of document is set, then the auto-close switched off.
    virtual void FormShow();
    // "Imprimir" (mode "I") and "Vista previa" (mode "V").
    virtual void Imprimir(const QString &modo) = 0;
    void ToolButton1Click() { Imprimir(QStringLiteral("I")); } // "Imprimir"
    void btnVistaPreviaClick() { Imprimir(QStringLiteral("V")); }

protected:
    // Where the window adds its kind of document, above the folio.
    QFormLayout *grupo() const { return m_grupo; }
    // The typed folio normalised to the host's nine characters (empty for none) and shown so.
    QString FolioNormalizado();
    // The report component the print goes to (the program's when none was set); null when the
    // program has none.
    ReportRunner *runner() const;
    Modulo &modulo() const { return m_modulo; }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Modulo &m_modulo;
    ReportRunner *m_runner = nullptr;
    QFormLayout *m_grupo = nullptr;
    QLineEdit *m_eFolio = nullptr;
};

} // namespace rq::ordenes

#pragma once

#include <QDialog>

class QAction;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace rq {
class Modulo;
class ReportRunner;
} // namespace rq

namespace rq::reportes {

// "Reportes": the extra report templates of the report folder's "OtrosReportes", each with
// the description stored in it, previewed or printed over the budget period (report
// variables FECHA_INICIAL and FECHA_FINAL) with the program's shared report component.
class TfmReportes : public QDialog
{
    Q_OBJECT
public:
    explicit TfmReportes(Modulo &modulo, QWidget *parent = nullptr);
    // The report component to print with (the program's when none was set).
    void setReportRunner(ReportRunner *runner) { m_runner = runner; }

    QString RutaReporte;
    QString NombreReporte;
    QListWidget *ListView1() const { return m_lista; }     // the report templates
    QPlainTextEdit *Memo1() const { return m_memo; }       // the chosen template's description
    QPushButton *Button3() const { return m_vistaPrevia; } // "Vista Previa"
    QPushButton *Button4() const { return m_imprimir; }    // "Imprimir"
    QAction *menuVistaPrevia() const { return m_menuVistaPrevia; }
    QAction *menuActualizar() const { return m_menuActualizar; }

    void FormShow();
    // "Actualizar Lista" too.
    void LlenarListaReportes();
    // A template chosen in the list (null: the selection removed).
    void Seleccionar();
    // "Vista Previa" and "Imprimir" over the budget period; the menu's "Vista Previa" without it.
    void Button3Click(); // "Vista Previa"
    void Button4Click(); // "Imprimir"
    void menuVistaPreviaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ReportRunner *runner() const;
    void Imprimir(const QString &modo, bool conPeriodo);
    void Habilitar(bool habilitar);

    Modulo &m_modulo;
    ReportRunner *m_runner = nullptr;
    QListWidget *m_lista = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_vistaPrevia = nullptr;
    QPushButton *m_imprimir = nullptr;
    QAction *m_menuVistaPrevia = nullptr;
    QAction *m_menuActualizar = nullptr;
};

} // namespace rq::reportes

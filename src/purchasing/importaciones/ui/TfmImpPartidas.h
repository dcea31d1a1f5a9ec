#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rq {

// "Importar partidas": the workbook to import lines from, with the layout its rows follow.
// Opened modally by the requisition window; `Aceptado` tells whether a file was chosen.
class TfmImpPartidas : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;
    static const QString kFaltaArchivo;
    static const QString kArchivoInexistente;

    explicit TfmImpPartidas(QWidget *parent = nullptr);

    bool Aceptado = false;
    QString ruta() const;

    QLineEdit *ePath;
    QPushButton *btnArchivo; // "..."
    QPlainTextEdit *mLayout;
    QPushButton *btnImportar;
    QPushButton *btnCancelar;

    // Handlers, public so that tests drive them.
    void FormShow();
    void btnArchivoClick();
    void btnImportarClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace rq

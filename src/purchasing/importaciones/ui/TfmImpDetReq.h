#pragma once

#include "purchasing/importaciones/ImportacionPartidas.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rq {

class Transaction;

// "Importar detalle de requisición": the folio of the requisition whose lines are copied into
// the open one. The caller sets `Transaccion` (the requisition window's) and `Destino` before
// showing it modally; the dialog closes once the lines were copied.
class TfmImpDetReq : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;
    static const QString kFaltaFolio;

    explicit TfmImpDetReq(QWidget *parent = nullptr);

    Transaction *Transaccion = nullptr;
    importaciones::DestinoPartidas Destino;
    bool Aceptado = false;

    QLineEdit *eFolio;
    QPushButton *btnImportar;
    QPushButton *btnCancelar;

    // Handlers, public so that tests drive them.
    void FormShow();
    void btnImportarClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace rq

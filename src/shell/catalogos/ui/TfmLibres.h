#pragma once

#include "shell/catalogos/Libres.h"

#include <QDialog>

class QComboBox;
class QToolBar;
class QToolButton;

namespace rq {

namespace catalogos {
class RejillaEditable;
}

// The custom-field definitions window ("Datos particulares"): the combo "Documento: " chooses
// requests for quotation or requisitions, one grid edits their definitions. Opened modally
// with no arguments.
class TfmLibres : public QDialog
{
    Q_OBJECT
public:
    explicit TfmLibres(QWidget *parent = nullptr);

    catalogos::Libres &libres() { return m_logica; }

    QToolBar *tbBotonera;
    QToolButton *tbGuardarSalir;
    QToolButton *tbCancelarSalir;
    QComboBox *cbDocumento;
    catalogos::RejillaEditable *dbgLibres;

    // Handlers, public so that tests drive them as the user would.
    void FormShow();
    // Entering the combo posts the pending rows of both types.
    void cbDocumentoEnter();
    void cbDocumentoChange();
    void tbGuardarSalirClick();
    void tbCancelarSalirClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MostrarItem(int item);

    catalogos::Libres m_logica;
};

} // namespace rq

#pragma once

#include "common/ui/VentanaModulo.h"
#include "purchasing/conversion/ListaRenglones.h"

class QGroupBox;
class QToolButton;

namespace rq {
class Transaction;
}

namespace rq::conversion {

class RejillaRenglones;

// "Agregar a cotización": the lines of a requisition still to quote, to add to an existing
// request. The caller sets `DoctoRqId` (the requisition), `Modo` ("P": lines editable and
// chosen one by one; "T": every line, read-only) and the request (its transaction and id),
// shows the dialog modally and reads `Aceptado`. The save writes the chosen units and copies
// the lines into the request as one step of the request's transaction, kept or undone with the
// request.
class TfmCotizacionesAgregaReq : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmCotizacionesAgregaReq(QWidget *parent = nullptr);

    int DoctoRqId = 0;
    QString Modo = QStringLiteral("T");
    void setCotizacion(Transaction *trCotizacion, int doctoCotId, const QString &usuario);

    QToolButton *tbGuardar;
    QToolButton *tbSalir;
    QGroupBox *gbArticulos;
    RejillaRenglones *dbgArticulos;
    ListaRenglones &lista() { return m_lista; }

    void FormShow() override;
    void FormClose() override;
    void tbGuardarClick();
    void tbSalirClick();

private:
    ListaRenglones m_lista;
    Transaction *m_tr = nullptr;
    int m_doctoCotId = 0;
    QString m_usuario;
};

} // namespace rq::conversion

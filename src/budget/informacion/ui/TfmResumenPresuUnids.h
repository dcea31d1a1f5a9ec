#pragma once

#include "budget/informacion/PresupuestoUnidades.h"

#include <QDialog>
#include <QHash>

class QLabel;

namespace rq {
class Database;
}

namespace rq::presupuesto {

// "Información de unidades presupuestadas por artículo": one article's unit budget for one
// year, with the share a department took against its warning percentage. The caller sets the
// inputs; FormShow reads in a transaction of its own (nothing is written).
class TfmResumenPresuUnids : public QDialog
{
    Q_OBJECT
public:
    explicit TfmResumenPresuUnids(QWidget *parent = nullptr);

    int ArticuloId = 0;
    int Ano = 0;
    int DepartamentoId = 0;  // 0: none
    Decimal UnidSurtFuturas; // units the document is about to supply; 0: none

    // Reads and shows; a failure shows its error and leaves the figures empty.
    void FormShow(Database &database);
    void Mostrar(const FigurasUnidades &figuras);

    // The value label beside a caption ("Pctje Real:", "Diferencia:", ...).
    QLabel *etiqueta(const QString &titulo) const;
    QLabel *lblNota() const { return m_nota; }
    QLabel *lblAviso() const { return m_aviso; }
    // Whether the supplied total and the real share are drawn red (future units counted).
    bool enRojo() const { return m_rojo; }

private:
    QHash<QString, QLabel *> m_etiquetas;
    QLabel *m_nota = nullptr;
    QLabel *m_aviso = nullptr;
    bool m_rojo = false;
};

// Shows the window modally for a document line (F6 of the requisition, the request for
// quotation and the inventory-document dialogs), on the module's company database.
void MostrarResumenPresuUnids(int articuloId, int ano, int departamentoId,
                              const Decimal &unidSurtFuturas);

} // namespace rq::presupuesto

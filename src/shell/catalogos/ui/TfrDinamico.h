#pragma once

#include "shell/catalogos/DatosParticulares.h"

#include <QFrame>
#include <QStringList>

namespace rq {

class Transaction;

namespace catalogos {
class RejillaEditable;
}

// The custom-field frame a document window hosts in its "Datos particulares" tab: the values
// of one document, one row per definition of its type, with the names painted as captions.
// It runs on its host's transaction and has no save of its own: the host posts (Guardar),
// checks the required fields (RequeridoFaltante) and commits with its document.
//
//   auto *frame = new TfrDinamico(trTrans, ScrollBox1);
//   frame->CargarDP(doctoRqId, "R");   // throws DbError
//   frame->setSoloLectura(modo == "E");
class TfrDinamico : public QFrame
{
    Q_OBJECT
public:
    explicit TfrDinamico(Transaction &transaction, QWidget *parent = nullptr);

    catalogos::DatosParticulares &datos() { return m_datos; }

    // Creates the document's missing value rows (QZRQ_CARGA_DP) and shows its values.
    void CargarDP(int doctoId, const QString &tipoDocto);
    // Read-only forbids changing values; otherwise values change (rows are never added or
    // removed).
    void setSoloLectura(bool soloLectura);
    // Posts a pending value (what an open cell editor holds included).
    bool Guardar();
    // See DatosParticulares::RequeridoFaltante().
    QString RequeridoFaltante() { return m_datos.RequeridoFaltante(); }
    // The required fields, marked with " *" beside their names.
    const QStringList &Requeridos() const { return m_requeridos; }
    // Brings the field's value cell into view with the focus, as when a save refused it.
    void MostrarCampo(const QString &nombre);

    catalogos::RejillaEditable *wwDBGrid3; // the custom fields, one row each, with their values

private:
    catalogos::DatosParticulares m_datos;
    QStringList m_requeridos;
};

} // namespace rq

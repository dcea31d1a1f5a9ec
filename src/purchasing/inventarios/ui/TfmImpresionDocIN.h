#pragma once

#include "purchasing/ordenes/ui/ImpresionDocumentoHost.h"

class QComboBox;

namespace rq::inventarios {

// "Impresión de documentos": prints or previews an inventory document the module wrote into
// the host, found by its folio and concept, with the host's inventory template "Inventario"
// and its amount in words.
class TfmImpresionDocIN : public ordenes::ImpresionDocumentoHost
{
    Q_OBJECT
public:
    explicit TfmImpresionDocIN(Modulo &modulo, QWidget *parent = nullptr);

    // The concept's name, set by the caller.
    QString Documento;
    QComboBox *dbConcepto() const { return m_dbConcepto; }

    void FormShow() override;
    void Imprimir(const QString &modo) override;

private:
    QComboBox *m_dbConcepto = nullptr;
};

} // namespace rq::inventarios

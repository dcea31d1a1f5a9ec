#pragma once

#include "purchasing/ordenes/ui/ImpresionDocumentoHost.h"

class QComboBox;

namespace rq::ordenes {

// "Impresión de documentos": prints or previews a purchase document the module wrote into the
// host, found by its folio, with the host's purchase template "Compra".
class TfmImpresionDocCM : public ImpresionDocumentoHost
{
    Q_OBJECT
public:
    explicit TfmImpresionDocCM(Modulo &modulo, QWidget *parent = nullptr);

    QComboBox *cbTipoDocumentoVe() const { return m_cbTipoDocumentoVe; }

    void FormShow() override;
    void Imprimir(const QString &modo) override;

private:
    QComboBox *m_cbTipoDocumentoVe = nullptr;
};

} // namespace rq::ordenes

#pragma once

#include "purchasing/documentos/PiezasDocumento.h"

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

namespace rq {
class Modulo;
class ReportRunner;
namespace ordenes {
class TfmImpresionDocCM;
}
} // namespace rq

namespace rq::inventarios {

class TfmImpresionDocIN;

// A document window's inventory documents with their windows: the inventory dialog, the run
// with its progress and messages, the print windows and the cancellation of related documents.
// One per document window; the module window makes it when it registers the features.
class InventarioVentanas : public DocumentosInventario
{
public:
    InventarioVentanas(Modulo &modulo, ReportRunner *runner, QWidget *padre);
    ~InventarioVentanas() override;

    bool PrepararMovimientoInventario(const DocumentoInventario &documento) override;
    void Imprimir(const DocumentoInventario &documento, const QString &tipoDocumento,
                  const QString &folio) override;
    void Cancelar(const DocumentoInventario &documento, const QString &tipoDocumento,
                  const QString &folio) override;

    // Shows a print window filled by the caller; unset, it is shown modally.
    std::function<void(QDialog &)> AbrirImpresion;

    TfmImpresionDocIN &fmImpresionDocIN();
    ordenes::TfmImpresionDocCM &fmImpresionDocCM();

private:
    void mostrarImpresion(QDialog &ventana);

    Modulo &m_modulo;
    ReportRunner *m_runner;
    QWidget *m_padre;
    QPointer<TfmImpresionDocIN> m_impresionIN;
    QPointer<ordenes::TfmImpresionDocCM> m_impresionCM;
};

} // namespace rq::inventarios

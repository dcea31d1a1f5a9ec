#pragma once

#include "common/impresion/ReportPrinting.h"

namespace rq {

class Modulo;

// Where printing finds its templates and printer: the preference RUTA of the company and the
// workstation's "Impresora" setting, read again on every print.
class ReportesModulo : public ReportSettings
{
public:
    explicit ReportesModulo(Modulo &modulo) : m_modulo(modulo) {}
    QString reportFolder() override;
    QString reportPrinter() override;

private:
    Modulo &m_modulo;
};

} // namespace rq

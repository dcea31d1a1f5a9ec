#pragma once

namespace rq {

struct ContextoModulo;

// The reminder timers of the module window: made with it, armed by each start-up and after
// the preferences are saved.
void registrarRecordatorios(ContextoModulo &contexto);

} // namespace rq

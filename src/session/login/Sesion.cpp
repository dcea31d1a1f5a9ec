/*
 * Returns one function-local Sesion, built on the first call and shared by every caller.
 */
#include "session/login/Sesion.h"

namespace rq {

Sesion &sesion()
{
    static Sesion session;
    return session;
}

} // namespace rq

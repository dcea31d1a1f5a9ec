#pragma once

// Internal to src/db: the Firebird master interface and status handling.

#include "db/DbError.h"

#include <firebird/Interface.h>

namespace rq::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

// Turns a Firebird status vector into our error type.
DbError toError(const Firebird::IStatus *status);

// Runs `f(status)` with a throwing status wrapper and rethrows Firebird's exception as DbError.
template <typename F>
auto call(F &&f)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    try {
        if constexpr (std::is_void_v<decltype(f(&status))>) {
            f(&status);
            status.dispose();
        } else {
            auto result = f(&status);
            status.dispose();
            return result;
        }
    } catch (const Firebird::FbException &e) {
        DbError error = toError(e.getStatus());
        status.dispose();
        throw error;
    }
}

} // namespace rq::fb

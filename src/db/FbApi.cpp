/*
 * Hands out the process-wide Firebird master, util and provider interfaces, each fetched once on
 * first use through a function-local static, and turns a failed status into DbError. The first
 * request for the provider also registers shutdownEngine to run at exit.
 */
#include "db/FbApi.h"

#include <cstdlib>
#include <ibase.h>

namespace rq::fb {
namespace {

void shutdownEngine()
{
    // Lets the embedded engine flush and release its files before the process ends.
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    try {
        provider()->shutdown(&status, 0, fb_shutrsn_app_stopped);
    } catch (const Firebird::FbException &) {
    }
    status.dispose();
}

} // namespace

Firebird::IMaster *master()
{
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider *provider()
{
    static Firebird::IProvider *p = [] {
        Firebird::IProvider *created = master()->getDispatcher();
        std::atexit(shutdownEngine);
        return created;
    }();
    return p;
}

DbError toError(const Firebird::IStatus *status)
{
    std::vector<long> codes;
    const intptr_t *v = const_cast<Firebird::IStatus *>(status)->getErrors();
    // The vector is a run of entries, each a kind followed by its arguments. An isc_arg_gds entry
    // carries one code, an isc_arg_cstring entry a length and a pointer, and every other kind one
    // value; only the codes are kept.
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        switch (kind) {
        case isc_arg_gds:
            codes.push_back(static_cast<long>(*v++));
            break;
        case isc_arg_cstring:
            v += 2;
            break;
        default:
            ++v;
            break;
        }
    }
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus *>(status));
    return DbError(QString::fromUtf8(buffer).trimmed(), std::move(codes));
}

} // namespace rq::fb

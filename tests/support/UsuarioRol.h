#pragma once

#include "db/Database.h"
#include "tests/support/SqlTestHelpers.h"

#include <QString>

namespace rq::test {

// `params` (a company's, as SYSDBA) made those of `usuario` attached as the program attaches
// every user but SYSDBA: under the host role, which `admin` grants the user first. The embedded
// engine checks no password, but it does check every grant.
inline ConnectParams comoUsuarioDelRol(Database &admin, ConnectParams params,
                                       const QString &usuario)
{
    execCommitted(admin, QStringLiteral("GRANT USUARIO_CORVANTA TO USER %1").arg(usuario));
    params.user = usuario;
    params.password.clear();
    params.role = QStringLiteral("USUARIO_CORVANTA");
    return params;
}

} // namespace rq::test

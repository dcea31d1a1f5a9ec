#pragma once

#include "db/Database.h"
#include "tests/support/Fixtures.h"

#include <QString>

namespace rq {

// A company of the test through the test server: SYSDBA for the test's own statements, a user
// under the host role for the work under test.
class CompaniaEnServidor
{
public:
    test::TestServer server = test::testServer();

    Database &administrador(const QString &companyPath)
    {
        if (!m_admin.connected()) {
            ConnectParams p;
            p.path = server.remotePath(companyPath);
            p.user = QStringLiteral("SYSDBA");
            p.password = server.sysdbaPassword;
            m_admin.attach(p);
        }
        return m_admin;
    }

    ConnectParams usuario(const QString &companyPath, const QString &nombre)
    {
        ConnectParams p;
        p.path = server.remotePath(companyPath);
        p.user = nombre;
        p.password = test::ensureServerUser(server, nombre);
        p.role = QStringLiteral("USUARIO_CORVANTA");
        return p;
    }

private:
    Database m_admin;
};

} // namespace rq

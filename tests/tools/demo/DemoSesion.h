#pragma once

#include "budget/polizas/CorridaPolizas.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "session/login/LoginService.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

namespace rq::test {

// The id of the document with that folio; 0 when there is none.
inline int documentoPorFolio(Database &base, const QString &folio)
{
    Transaction tr(base);
    Query q(tr, QStringLiteral("SELECT DOCTO_RQ_ID FROM QZRQ_DOCTOS_RQ WHERE FOLIO = :FOLIO"));
    q.bind(QStringLiteral("FOLIO"), folio).execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

// The day the demo in `archivo` was built, as its documents of "today" carry it (the request
// CCO000003 is dated that day). Cases compare with it rather than read the clock again: a run
// that goes past midnight would otherwise look for the documents on the wrong day.
inline QDate diaDeLaDemo(const QString &archivo)
{
    Database base;
    base.attach(hostdb::embeddedAdmin(archivo));
    Transaction tr(base);
    Query q(tr, QStringLiteral("SELECT FECHA FROM QZRQ_DOCTOS_RQ WHERE FOLIO = 'CCO000003'"));
    q.execute();
    return q.eof() ? QDate() : q.field(0).asDate();
}

// "Creación de pólizas contables", "Iniciar" on that one day: "Polizas.txt" and
// "PolizasCuentas.txt" written into `carpeta`.
inline presupuesto::polizas::SolicitudPolizas solicitudPolizasDelDia(const QDate &dia,
                                                                     const QTemporaryDir &carpeta)
{
    presupuesto::polizas::SolicitudPolizas solicitud;
    solicitud.inicio = dia;
    solicitud.fin = dia;
    solicitud.rutaPolizas = carpeta.filePath(QStringLiteral("Polizas.txt"));
    solicitud.rutaCuentas = carpeta.filePath(QStringLiteral("PolizasCuentas.txt"));
    return solicitud;
}

// A demo user's session on one company file: attached as that user under the host's role, as
// the login attaches every user but SYSDBA (the embedded engine checks no password but does
// check every grant), with the module's periods and budget switch read as the module window
// reads them. The module instance for the windows while it lives.
struct SesionDemo
{
    SesionDemo(const QString &archivo, int usuarioId, const QString &usuario)
    {
        ConnectParams p;
        p.path = archivo;
        p.user = usuario;
        if (usuario != QStringLiteral("SYSDBA"))
            p.role = LoginService::kRole;
        modulo.IBDatabase1.attach(p);
        modulo.setUsuario(usuarioId, usuario);
        modulo.CargarPeriodoPresupuesto();
        modulo.CargarPeriodoCaptura();
        modulo.HabPresupuestos =
            modulo.LeerPreferencia(QStringLiteral("HAB_PRESUPUESTOS")) == QStringLiteral("S");
        Modulo::setInstance(&modulo);
    }
    ~SesionDemo() { Modulo::setInstance(nullptr); }

    // The first field of the first row, as text (empty when there is no row).
    QString leer(const QString &sql)
    {
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, sql);
        q.execute();
        return q.eof() ? QString() : q.field(0).asString().trimmed();
    }

    int documento(const QString &folio) { return documentoPorFolio(modulo.IBDatabase1, folio); }

    Modulo modulo;
};

// The shipped templates as the report folder, and no report printer: preview only.
class CarpetaReportesDemo : public ReportSettings
{
public:
    QString reportFolder() override { return QStringLiteral(RQ_SOURCE_DIR "/reportes"); }
    QString reportPrinter() override { return {}; }
};

} // namespace rq::test

#pragma once

#include "common/impresion/ReportPrinting.h"
#include "purchasing/notificaciones/Notificacion.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/purchasing/cotizaciones/CotizacionFixture.h"
#include "tests/support/RecordingReportOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace rq::test {

// The report folder the preferences name (RUTA): the shipped templates, or any other folder.
class CarpetaReportes : public ReportSettings
{
public:
    QString carpeta = QStringLiteral(RQ_SOURCE_DIR "/reportes");
    QString reportFolder() override { return carpeta; }
    QString reportPrinter() override { return {}; }
};

// A company whose department "Compras" has three requesters: Mario (SOLICITANTE, with mail),
// Ana (AUTORIZADOR, with mail) and Pedro (PRESUPUESTO, without mail); "Sistemas" has Laura
// (COMPRADOR). Mail goes to a listener on loopback, the PDFs come from the shipped templates,
// and USUARIOS is read on the data folder's configuration database, as after a login.
class NotificacionTest : public CotizacionTest
{
protected:
    static constexpr int kAna = 22;
    static constexpr int kPedro = 23;
    static inline const QString kClave = QStringLiteral("QWERTYUI2468");

    void SetUp() override
    {
        CotizacionTest::SetUp();
        exec("UPDATE QZRQ_REQUISITANTES SET MAIL = 'mario@ejemplo.mx' WHERE REQUISITANTE_ID = 20");
        exec("UPDATE QZRQ_REQUISITANTES SET MAIL = 'laura@ejemplo.mx' WHERE REQUISITANTE_ID = 21");
        exec(
            "INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, MAIL, "
            "DEPARTAMENTO_ID) VALUES (22, 'Ana Autorizador', 'AUTORIZADOR', 'ana@ejemplo.mx', 10)");
        exec("INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, "
             "DEPARTAMENTO_ID) VALUES (23, 'Pedro Sin Correo', 'PRESUPUESTO', 10)");
        usarServidor(servidor->port());
        configuracion.attach(adminParams(configPath()));
        runner = std::make_unique<ReportRunner>(reportes, salida, modulo.trTrans);
    }

    void TearDown() override
    {
        notificacion.reset();
        runner.reset();
        if (modulo.trTrans.active())
            modulo.trTrans.rollback();
        CotizacionTest::TearDown();
    }

    // Mail goes to a new listener that refuses `rechazado` as a recipient.
    void servidorQueRechaza(const QString &rechazado)
    {
        SmtpTestServer::Options o;
        o.refusedRecipient = rechazado;
        servidor = std::make_unique<SmtpTestServer>(o);
        usarServidor(servidor->port());
    }

    void usarServidor(quint16 puerto)
    {
        preferencia("MAIL_SERVIDOR", "127.0.0.1");
        preferencia(QStringLiteral("MAIL_PUERTO"), QString::number(puerto));
        preferencia("MAIL_CORREOEMISOR", "compras@ejemplo.mx");
        preferencia("MAIL_CONTRASENIA", "secreto");
        preferencia("SSL", "0");
        preferencia("TLS", "0");
    }

    notificaciones::EntornoNotificacion entorno()
    {
        notificaciones::EntornoNotificacion e;
        e.configuracion = &configuracion;
        e.reportes = runner.get();
        e.contrasenia = QStringLiteral("masterkey+/=");
        e.rutaCarpetaDatos = QStringLiteral("servidor:/datos/corvanta/");
        e.archivoEmpresa = QStringLiteral("demo.fdb");
        e.claveCifrado = kClave;
        return e;
    }

    // A new process for the document, prepared as the window opens it.
    notificaciones::Notificacion &abrir(int doctoId, const QString &nivel, const QString &evento,
                                        const QString &tipoDocumento, int departamento = kCompras)
    {
        notificacion = std::make_unique<notificaciones::Notificacion>(modulo, entorno());
        SolicitudNotificacion s;
        s.DoctoId = doctoId;
        s.DepartamentoId = departamento;
        s.NivelAut = nivel;
        s.TipoEvento = evento;
        s.TipoDocumento = tipoDocumento;
        s.HoraCreacion = QStringLiteral("01/03/2026 10:15:00");
        notificacion->setSolicitud(s);
        notificacion->PrepararNotificacion();
        return *notificacion;
    }

    // Ticks the row of the requester.
    QString marcar(int requisitanteId, bool seleccion = true)
    {
        const std::vector<Row> &filas = notificacion->Notificados();
        for (int i = 0; i < int(filas.size()); ++i)
            if (filas[size_t(i)][QStringLiteral("REQUISITANTE_ID")].asInt() == requisitanteId)
                return notificacion->Marcar(i, seleccion);
        ADD_FAILURE() << "no row for requester " << requisitanteId;
        return {};
    }

    // A file with the text, in the test's own folder.
    QString archivo(const QString &nombre, const QByteArray &contenido,
                    const QString &subcarpeta = QStringLiteral("archivos"))
    {
        QDir(carpetaArchivos.path()).mkpath(subcarpeta);
        const QString ruta = carpetaArchivos.path() + u'/' + subcarpeta + u'/' + nombre;
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(contenido);
        return ruta;
    }

    // The parameters of the approval link in an HTML body, in their order.
    static QList<std::pair<QString, QString>> parametrosEnlace(const QString &html,
                                                               QString *base = nullptr)
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<a href=\"([^\"]*)\" >Autorizar </a>")).match(html);
        if (!m.hasMatch())
            return {};
        const QString href = m.captured(1);
        const qsizetype q = href.indexOf(u'?');
        if (base)
            *base = href.left(q);
        QList<std::pair<QString, QString>> parametros;
        for (const QString &par : href.mid(q + 1).split(u'&')) {
            const qsizetype igual = par.indexOf(u'=');
            parametros.append({par.left(igual), par.mid(igual + 1)});
        }
        return parametros;
    }

    std::unique_ptr<SmtpTestServer> servidor = std::make_unique<SmtpTestServer>();
    Database configuracion;
    CarpetaReportes reportes;
    RecordingReportOutput salida;
    std::unique_ptr<ReportRunner> runner;
    std::unique_ptr<notificaciones::Notificacion> notificacion;
    QTemporaryDir carpetaArchivos;
};

} // namespace rq::test

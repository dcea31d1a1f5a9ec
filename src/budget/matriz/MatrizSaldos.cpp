#include "budget/matriz/MatrizSaldos.h"

#include "budget/catalogos/Tablas.h"
#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "common/libros/CeldasImportacion.h"
#include "common/libros/LibroTexto.h"
#include "common/textos/LimiteTexto.h"
#include "common/textos/LimitesCaptura.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QHash>

#include <climits>

#include <ibase.h>

namespace rq::presupuesto::matriz {

const QString kErrorGenerar = QStringLiteral(
    "Sucedió un error al generar los presupuestos iniciales de las cuentas.\rError: ");
const QString kTerminoCorrectamente = QStringLiteral("El proceso terminó correctamente.");
const QString kRenglonConOtroFondo =
    QStringLiteral("La cuenta %1 del centro de costos %2 ya tiene en el año un renglón con otro "
                   "fondo; el año guarda uno solo por cuenta y centro de costos.");
const QString kExportoCorrectamente = QStringLiteral("La información se exportó correctamente.");
const QString kIndiqueArchivo = QStringLiteral("Indique un archivo.");
const QString kVerifiqueArchivo =
    QStringLiteral("Verifique que el archivo exista o esté disponible.");
const QStringList kEncabezados{
    QStringLiteral("Cuenta"),     QStringLiteral("Clave de centro de costos"),
    QStringLiteral("Clave de fondo"), QStringLiteral("Enero"),
    QStringLiteral("Febrero"),    QStringLiteral("Marzo"),
    QStringLiteral("Abril"),      QStringLiteral("Mayo"),
    QStringLiteral("Junio"),      QStringLiteral("Julio"),
    QStringLiteral("Agosto"),     QStringLiteral("Septiembre"),
    QStringLiteral("Octubre"),    QStringLiteral("Noviembre"),
    QStringLiteral("Diciembre")};

namespace {

// Column of the first month in the workbook (D).
constexpr int kPrimerMes = 3;

} // namespace

QString NombreExportacion(int anio)
{
    return QStringLiteral("SaldosIniciales_%1.xlsx").arg(anio);
}

std::vector<FilaMatriz> GenerarPresupuestosIniciales(Transaction &tr, int anio)
{
    Periodos periodos(tr);
    if (periodos.Contar(anio) == 0) {
        // Two workstations may open the same new year at once. The database keeps one row per
        // year, account and cost centre, so the second one's first insert meets the first one's
        // rows: committed meanwhile, they are read instead; still held by the other open
        // window, they are that window's until it ends, and the second one hears the lock
        // message rather than preparing a copy of the year.
        Savepoint preparar(tr, QStringLiteral("PREPARAR_ANIO"));
        try {
            GeneradorDoctoId ids(tr);
            for (const Row &par : catalogos::CuentasCoAfec(tr).ParesConFondo()) {
                periodos.Insertar(ids.Nuevo(), anio,
                                  {par["CUENTA_ID"].asInt(), par["CENTRO_COSTO_ID"].asInt(),
                                   par["FONDO_ID"].asInt()},
                                  {});
            }
            preparar.release();
        } catch (const DbError &e) {
            if (!e.isUniqueViolation())
                throw;
            preparar.rollback();
            if (periodos.Contar(anio) == 0) {
                std::vector<long> codigos = e.codes();
                codigos.push_back(isc_lock_conflict);
                throw DbError(e.message(), std::move(codigos));
            }
        }
    }
    return periodos.DelAnio(anio);
}

QList<QStringList> FilasExportacion(const std::vector<FilaMatriz> &filas)
{
    QList<QStringList> salida{kEncabezados};
    for (const FilaMatriz &f : filas) {
        QStringList fila{f.cuenta, f.claveCentro, f.claveFondo};
        for (const Decimal &m : f.meses)
            fila << formats::number(m, 2);
        salida << fila;
    }
    return salida;
}

std::optional<Decimal> ImporteDeCelda(const QString &texto)
{
    Decimal d;
    if (!Decimal::tryParse(texto.trimmed(), &d))
        return std::nullopt;
    return d.rounded(2);
}

ResultadoImportacion ImportarMatriz(Transaction &tr, int anio, libros::FuenteFilas &filas,
                                    Progress *progreso)
{
    static const char *const kNombresMes[] = {
        "enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
        "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    // Keys as their columns hold them (CUENTA_PT, CLAVE_CENTRO, CLAVE_FONDO): a longer one
    // names nothing, and the server would refuse to compare it.
    constexpr int kLargoCuenta = 30;
    constexpr int kLargoClave = 20;
    ResultadoImportacion r;
    libros::RenglonesImportacion renglones(filas, progreso, true);
    libros::FilaLibro fila;
    const auto falla = [&](const QString &mensaje) {
        r.ok = false;
        r.filas = 0;
        r.mensaje = kErrorGenerar + mensaje + QStringLiteral("\rRenglón: %1").arg(fila.numero);
        return r;
    };
    try {
        Savepoint importar(tr, QStringLiteral("IMPORTAR"));
        catalogos::Fondos fondos(tr);
        catalogos::CentrosCostos centros(tr);
        Periodos periodos(tr);
        GeneradorDoctoId ids(tr);
        // Funds and cost centres are few: each key is looked up once. Budget accounts and the
        // year's rows are read once for the whole workbook, and a row this import inserts is
        // found again by a later row of the same account.
        QHash<QString, std::optional<int>> fondoDeClave;
        QHash<QPair<QString, int>, std::optional<int>> centroDeClave;
        QHash<QPair<QString, int>, int> cuentaDeNumero;
        for (const Row &c : catalogos::CuentasCoAfec(tr).NumerosDeCuenta()) {
            cuentaDeNumero.insert({sinBlancosFinales(c["CUENTA_PT"].asString()),
                                   c["CENTRO_COSTO_ID"].asInt()},
                                  c["CUENTA_ID"].asInt());
        }
        std::map<LlaveMatriz, int> delAnio = periodos.IdsDelAnio(anio);

        while (renglones.siguiente(fila)) {
            for (int c = 0; c < kColumnasMatriz; ++c) {
                if (fila.formulaSinValor(c))
                    return falla(libros::MensajeFormulaSinValor(c, kEncabezados.at(c)));
            }
            const QString numero = fila.celda(0);
            const QString claveCentro = fila.celda(1);
            const QString claveFondo = fila.celda(2);
            const QString cuentaCitada = citarEnMensaje(numero);

            auto fondo = fondoDeClave.constFind(claveFondo);
            if (fondo == fondoDeClave.constEnd())
                fondo = fondoDeClave.insert(claveFondo,
                                            libros::ExcedeCaracteres(claveFondo, kLargoClave)
                                                ? std::nullopt
                                                : fondos.PorClave(claveFondo));
            if (!*fondo)
                return falla(QStringLiteral("No se encuentra registrado el fondo: ") +
                             citarEnMensaje(claveFondo));

            const QPair<QString, int> llaveCentro{claveCentro, **fondo};
            auto centro = centroDeClave.constFind(llaveCentro);
            if (centro == centroDeClave.constEnd())
                centro = centroDeClave.insert(llaveCentro,
                                              libros::ExcedeCaracteres(claveCentro, kLargoClave)
                                                  ? std::nullopt
                                                  : centros.PorClave(claveCentro, **fondo));
            if (!*centro)
                return falla(QStringLiteral("No se encuentra registrado el centro de costos: ") +
                             citarEnMensaje(claveCentro));

            const auto cuenta =
                libros::ExcedeCaracteres(numero, kLargoCuenta)
                    ? cuentaDeNumero.constEnd()
                    : cuentaDeNumero.constFind({sinBlancosFinales(numero), **centro});
            if (cuenta == cuentaDeNumero.constEnd())
                return falla(QStringLiteral("No se encuentra registrada la cuenta: ") +
                             cuentaCitada);

            std::array<Decimal, kMeses> meses{};
            for (int m = 0; m < kMeses; ++m) {
                const QString mes = QString::fromLatin1(kNombresMes[m]);
                const std::optional<Decimal> importe = ImporteDeCelda(fila.celda(kPrimerMes + m));
                if (!importe) {
                    return falla(QStringLiteral("El importe de %1 no es correcto.\rCuenta: %2")
                                     .arg(mes, cuentaCitada));
                }
                // NUMERIC(15,2) is kept in 64 bits, so the server would store more digits than
                // its thirteen and then fail adding the year up ("Integer overflow").
                if (!cabeEnColumna(*importe, kNumImporte)) {
                    return falla(QStringLiteral("El importe de %1 excede el máximo permitido, "
                                                "%2.\rCuenta: %3")
                                     .arg(mes, maximoDeColumna(kNumImporte), cuentaCitada));
                }
                meses[m] = *importe;
            }

            const LlaveMatriz llave{*cuenta, **centro, **fondo};
            const auto existente = delAnio.find(llave);
            if (existente != delAnio.end()) {
                periodos.ActualizarMeses(existente->second, meses);
            } else if (const auto otra = delAnio.lower_bound({*cuenta, **centro, INT_MIN});
                       otra != delAnio.end() && std::get<0>(otra->first) == *cuenta &&
                       std::get<1>(otra->first) == **centro) {
                // The year keeps one row per account and cost centre: the row it has was
                // stored under the fund the cost centre had then.
                return falla(kRenglonConOtroFondo.arg(cuentaCitada, citarEnMensaje(claveCentro)));
            } else {
                const int id = ids.Nuevo();
                periodos.Insertar(id, anio, llave, meses);
                delAnio.emplace(llave, id);
            }
            ++r.filas;
        }
        if (renglones.cancelado()) {
            r.ok = false;
            r.cancelado = true;
            r.filas = 0;
            return r;
        }
        renglones.terminar();
        importar.release();
    } catch (const DbError &e) {
        return falla(mensajeServidor(e));
    }
    return r;
}

} // namespace rq::presupuesto::matriz

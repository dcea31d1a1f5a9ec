#include "purchasing/importaciones/ImportacionPartidas.h"

#include "common/errores/MensajeError.h"
#include "common/libros/CeldasImportacion.h"
#include "common/textos/LimiteTexto.h"
#include "common/host/ServiciosHost.h"
#include "db/DbError.h"
#include "db/Decimal.h"
#include "db/Formats.h"
#include "db/Transaction.h"
#include "purchasing/articulos/ArticulosDepartamento.h"
#include "purchasing/articulos/ArticulosHost.h"
#include "common/host/ProveedoresHost.h"
#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"
#include "purchasing/requisiciones/ReglasRenglon.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace rq::importaciones {

namespace {

// What the import knows of an article a row names, read once per key and name.
struct ArticuloLibro
{
    int id = 0; // 0: none
    bool permitido = false; // one the requisition's department may ask for
    QString clave;
    QString estatus;
};

// A supplier a row names by key, read once per key.
struct ProveedorLibro
{
    int id = 0; // 0: none
    QString estatus;
};

// The six columns of a row and their labels in the layout.
constexpr int kColumnasPartida = 6;
const QString kEtiquetas[kColumnasPartida] = {
    QStringLiteral("Clave artículo"),  QStringLiteral("Nombre artículo"),
    QStringLiteral("Unidades"),        QStringLiteral("Clave proveedor"),
    QStringLiteral("Fecha requerida"), QStringLiteral("Descripción")};
// What the columns the cells meet hold: CLAVE_ARTICULO and CLAVE_PROV (keys), ARTICULOS.NOMBRE
// and DESCRIPCION_ARTICULO.
constexpr int kLargoClave = 20;
constexpr int kLargoNombre = 200;
constexpr int kLargoDescripcion = 200;

QString renglonPartida(int n)
{
    return QStringLiteral("Renglón ") + QString::number(n) + QStringLiteral(": ");
}

// A rule's message as one log line: its first line only ("\r" starts the advice for a typed
// line).
QString primeraLinea(const QString &mensaje)
{
    return mensaje.section(u'\r', 0, 0);
}

// A date required as the workstation writes it ("dd/mm/yyyy"), or a date cell: read as
// "yyyy-mm-dd" (with a time after it) from an .xls, as the day's serial number from an .xlsx
// (days since 30/12/1899, as the spreadsheet counts them).
QDate fechaDeCelda(const QString &texto)
{
    const QDate fecha = formats::parseDate(texto);
    if (fecha.isValid())
        return fecha;
    bool entero = false;
    const int serie = texto.toInt(&entero);
    if (entero)
        return serie > 0 ? QDate(1899, 12, 30).addDays(serie) : QDate();
    return QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
}

// The columns a new line writes besides those the row gives: no amounts, no authorisation.
Campos lineaNueva(const DestinoPartidas &destino, const QDateTime &ahora)
{
    Campos c;
    c.insert(QStringLiteral("DOCTO_RQ_ID"), destino.doctoRqId);
    for (const char *campo : {"CANTIDAD_COT_DEV", "CANTIDAD_A_COT", "PRECIO_UNITARIO",
                              "PCTJE_DSCTO", "PRECIO_TOTAL_NETO", "IMPORTE_IMPUESTO"})
        c.insert(QString::fromLatin1(campo), Decimal(0));
    for (const char *campo : {"NIVEL_AUT1", "NIVEL_AUT2", "NIVEL_AUT3"})
        c.insert(QString::fromLatin1(campo), QStringLiteral("N"));
    c.insert(QStringLiteral("USUARIO_CREADOR"), destino.usuario);
    c.insert(QStringLiteral("USUARIO_ULT_MODIF"), destino.usuario);
    c.insert(QStringLiteral("FECHA_HORA_CREACION"), ahora);
    c.insert(QStringLiteral("FECHA_HORA_ULT_MODIF"), ahora);
    return c;
}

// What a row names: its article's key (A) and name (B), its supplier's key (D), as the checks
// read them.
struct Nombrados
{
    QString clave;
    QString nombre;
    QString claveProveedor;
};

Nombrados nombrados(const libros::FilaLibro &fila)
{
    return {fila.celda(0).trimmed(), fila.celda(1), fila.celda(3).trimmed()};
}

bool conFormulaSinValor(const libros::FilaLibro &fila)
{
    for (int c = 0; c < kColumnasPartida; ++c)
        if (fila.formulaSinValor(c))
            return true;
    return false;
}

// The articles and suppliers the rows name, each looked up once per import and many at a
// time: before a lot of rows is checked, every key and name of the lot not seen yet is asked in
// a few statements (through a server a few round trips for the lot, where one at a time took
// several for each). The server still compares each text with its column, one branch per text,
// so what a text finds is what the single lookups found.
class CatalogoLibro
{
public:
    CatalogoLibro(Transaction &tr, ReglasRenglon &reglas, int departamentoId)
        : m_articulos(tr)
        , m_proveedores(tr)
        , m_reglas(reglas)
        , m_permisos(tr, departamentoId)
    {}

    // Looks up what the rows name that was not looked up yet.
    void Buscar(const std::vector<libros::FilaLibro> &filas)
    {
        QStringList clavesProveedor;
        QStringList claves;
        QSet<QString> clavesPedidas;
        QList<Nombrados> pendientes;
        QSet<QString> pedidos;
        for (const libros::FilaLibro &fila : filas) {
            if (conFormulaSinValor(fila)) // checked no further
                continue;
            const Nombrados n = nombrados(fila);
            // A key or name longer than its column names nothing (and the server would refuse
            // to compare it).
            if (!n.claveProveedor.isEmpty() && !m_proveedoresPorClave.contains(n.claveProveedor)) {
                m_proveedoresPorClave.insert(n.claveProveedor, {});
                if (!libros::ExcedeCaracteres(n.claveProveedor, kLargoClave))
                    clavesProveedor << n.claveProveedor;
            }
            const QString llave = n.clave + QChar(0) + n.nombre;
            if (m_vistos.contains(llave) || pedidos.contains(llave))
                continue;
            pedidos.insert(llave);
            pendientes << n;
            if (!n.clave.isEmpty() && !libros::ExcedeCaracteres(n.clave, kLargoClave) &&
                !m_porClave.contains(n.clave) && !clavesPedidas.contains(n.clave)) {
                clavesPedidas.insert(n.clave);
                claves << n.clave;
            }
        }
        const QHash<QString, ProveedorHost> proveedores = m_proveedores.PorClaves(clavesProveedor);
        for (const QString &clave : clavesProveedor)
            if (const auto it = proveedores.constFind(clave); it != proveedores.constEnd())
                m_proveedoresPorClave.insert(clave, {it->id, it->estatus});

        const QHash<QString, ArticuloBuscado> porClave = m_articulos.PorClaves(claves);
        for (const QString &clave : claves)
            m_porClave.insert(clave, porClave.value(clave));
        // By name only what its key did not find, as the single lookups went.
        QStringList nombres;
        QSet<QString> nombresPedidos;
        const auto porClaveDe = [&](const Nombrados &n) {
            return n.clave.isEmpty() || libros::ExcedeCaracteres(n.clave, kLargoClave)
                       ? ArticuloBuscado()
                       : m_porClave.value(n.clave);
        };
        for (const Nombrados &n : pendientes)
            if (porClaveDe(n).id <= 0 && !n.nombre.isEmpty() &&
                !libros::ExcedeCaracteres(n.nombre, kLargoNombre) &&
                !m_porNombre.contains(n.nombre) && !nombresPedidos.contains(n.nombre)) {
                nombresPedidos.insert(n.nombre);
                nombres << n.nombre;
            }
        const QHash<QString, ArticuloBuscado> porNombre = m_articulos.PorNombres(nombres);
        for (const QString &nombre : nombres)
            m_porNombre.insert(nombre, porNombre.value(nombre));

        QList<int> encontrados;
        for (const Nombrados &n : pendientes) {
            ArticuloBuscado a = porClaveDe(n);
            if (a.id <= 0 && !n.nombre.isEmpty() &&
                !libros::ExcedeCaracteres(n.nombre, kLargoNombre))
                a = m_porNombre.value(n.nombre);
            ArticuloLibro libro;
            if (a.id > 0) {
                libro.id = a.id;
                libro.clave = a.clave;
                libro.estatus = a.estatus;
                // An article the department may not ask for is refused, as in the line grid.
                libro.permitido = m_permisos.Permitido(a.id, a.lineaId);
                encontrados << a.id;
            }
            m_vistos.insert(n.clave + QChar(0) + n.nombre, libro);
        }
        // Whether they have taxes, which the line rules check of every good row.
        m_reglas.ConocerImpuestos(encontrados);
    }

    // What Buscar found for the article a row names by key and name.
    ArticuloLibro Articulo(const Nombrados &n) const
    {
        return m_vistos.value(n.clave + QChar(0) + n.nombre);
    }
    ProveedorLibro Proveedor(const QString &clave) const
    {
        return m_proveedoresPorClave.value(clave);
    }

private:
    ArticulosHost m_articulos;
    ProveedoresHost m_proveedores;
    ReglasRenglon &m_reglas;
    busquedas::PermisosDepartamento m_permisos;
    QHash<QString, ProveedorLibro> m_proveedoresPorClave;
    QHash<QString, ArticuloBuscado> m_porClave;  // id 0: none
    QHash<QString, ArticuloBuscado> m_porNombre; // id 0: none
    QHash<QString, ArticuloLibro> m_vistos;      // by key, "\0" and name
};

// Rows read ahead and checked together, so that what they name is looked up together.
constexpr int kRenglonesPorLote = 200;

} // namespace

QString TextoLayout()
{
    return QStringLiteral("A: Clave artículo\n"
                          "B: Nombre artículo\n"
                          "C: Unidades *\n"
                          "D: Clave proveedor\n"
                          "E: Fecha requerida\n"
                          "F: Descripción\n"
                          "\n"
                          "Es necesario que se indique la clave o el nombre del artículo.");
}

ImportacionPartidas::ImportacionPartidas(Transaction &tr, DestinoPartidas destino)
    : m_tr(tr)
    , m_destino(std::move(destino))
{}

ResultadoImportacion ImportacionPartidas::ImportarArchivo(const QString &archivo)
{
    libros::LectorHoja lector(archivo, kColumnasPartida);
    return Importar(lector);
}

ResultadoImportacion ImportacionPartidas::Importar(libros::FuenteFilas &filas)
{
    ResultadoImportacion resultado;
    Savepoint sp(m_tr, QStringLiteral("IMPORTAR"));
    DoctosRqDet lineas(m_tr);
    ReglasRenglon reglas(m_tr);
    CatalogoLibro catalogo(m_tr, reglas, m_destino.departamentoId);
    const Campos base = lineaNueva(m_destino, FechaHoraServidor(m_tr));
    int posicion = lineas.SiguientePosicion(m_destino.doctoRqId);

    // The problems of one row; a row without any is held to be inserted.
    const auto revisar = [&](const libros::FilaLibro &fila) {
        const QString renglon = renglonPartida(fila.numero);
        QStringList problemas;
        for (int c = 0; c < kColumnasPartida; ++c) {
            if (fila.formulaSinValor(c))
                problemas << renglon + libros::MensajeFormulaSinValor(c, kEtiquetas[c]);
        }
        if (!problemas.isEmpty())
            return problemas;
        const Nombrados nombrados_ = nombrados(fila);
        const QString &clave = nombrados_.clave;
        const QString &claveProveedor = nombrados_.claveProveedor;
        const QString unidades = fila.celda(2).trimmed();
        const QString fechaTexto = fila.celda(4).trimmed();
        const QString descripcion = fila.celda(5);
        // The article as the row names it: its key, or its name when it gives none.
        const QString nombrado = citarEnMensaje(clave.isEmpty() ? nombrados_.nombre : clave);

        int proveedorId = 0;
        if (!claveProveedor.isEmpty()) {
            const ProveedorLibro proveedor = catalogo.Proveedor(claveProveedor);
            proveedorId = proveedor.id;
            if (proveedorId <= 0)
                problemas << renglon + QStringLiteral("El proveedor \"") +
                                 citarEnMensaje(claveProveedor) +
                                 QStringLiteral("\" no existe en Corvanta. ");
            else if (proveedor.estatus == QLatin1String("B")) // as the line grid refuses it
                problemas << renglon + busquedas::DetalleRequisicion::kProveedorBaja;
        }
        const ArticuloLibro articulo = catalogo.Articulo(nombrados_);
        if (articulo.id <= 0) {
            problemas << renglon + QStringLiteral("El artículo \"") + nombrado +
                             QStringLiteral("\" no existe en Corvanta");
            return problemas;
        }
        if (!articulo.permitido) {
            problemas << renglon + QStringLiteral("El artículo \"") + nombrado +
                             QStringLiteral("\" no está autorizado para el departamento de la "
                                            "requisición.");
            return problemas;
        }
        if (articulo.estatus != QLatin1String("A") && articulo.estatus != QLatin1String("V"))
            problemas << renglon + QStringLiteral("El estatus del artículo \"") + nombrado +
                             QStringLiteral("\" no es valido.");
        std::optional<QDate> fecha;
        Value valorFecha;
        if (!fechaTexto.isEmpty()) {
            fecha = fechaDeCelda(fechaTexto);
            if (!fecha->isValid() || !ReglasRequisicion::CifrasRenglon(Decimal(0), *fecha))
                problemas << renglon + QStringLiteral("La fecha solicitada no es válida.");
        }
        Decimal cantidad;
        // A negative count or one the column cannot hold is as wrong as a text.
        if (!formats::parseNumber(unidades, &cantidad) ||
            !ReglasRequisicion::CifrasRenglon(cantidad, std::nullopt))
            problemas << renglon + QStringLiteral("Las unidades no son correctas.");
        if (libros::ExcedeCaracteres(descripcion, kLargoDescripcion))
            problemas << renglon + libros::MensajeTextoLargo(5, kEtiquetas[5], kLargoDescripcion);
        if (fecha && fecha->isValid())
            valorFecha = *fecha;
        if (problemas.isEmpty()) {
            if (const ResultadoRegla regla =
                    reglas.Revisar(articulo.id, descripcion, cantidad.rounded(5), valorFecha);
                !regla)
                problemas << renglon + primeraLinea(regla.mensaje);
        }
        if (problemas.isEmpty()) {
            Campos linea = base;
            linea.insert(QStringLiteral("PROVEEDOR_ID"), catalogos::idONulo(proveedorId));
            linea.insert(QStringLiteral("FECHA_SOLICITADA"), valorFecha);
            linea.insert(QStringLiteral("ARTICULO_ID"), articulo.id);
            linea.insert(QStringLiteral("CLAVE_ARTICULO"), catalogos::textoONulo(articulo.clave));
            linea.insert(QStringLiteral("DESCRIPCION_ARTICULO"),
                         catalogos::textoONulo(descripcion));
            linea.insert(QStringLiteral("CANTIDAD"), cantidad.rounded(5));
            linea.insert(QStringLiteral("POSICION"), posicion++);
            // Held and inserted with the next lines in one statement: nobody reads the lines
            // before the import ends, and a failure leaves none of them anyway.
            lineas.AgregarLineaRequisicion(linea);
        }
        return problemas;
    };

    libros::RenglonesImportacion renglones(filas, nullptr, true);
    std::vector<libros::FilaLibro> lote;
    libros::FilaLibro fila;
    for (;;) {
        lote.clear();
        while (static_cast<int>(lote.size()) < kRenglonesPorLote && renglones.siguiente(fila))
            lote.push_back(fila);
        if (lote.empty())
            break;
        catalogo.Buscar(lote);
        for (const libros::FilaLibro &renglon : lote) {
            const QStringList problemas = revisar(renglon);
            if (problemas.isEmpty()) {
                ++resultado.insertadas;
            } else {
                ++resultado.omitidas;
                resultado.log << problemas;
            }
        }
    }
    lineas.InsertarLineasPendientes();
    sp.release();
    return resultado;
}

QString NombreLog(const QDateTime &momento)
{
    return QStringLiteral("Log_Fecha_") + momento.date().toString(QStringLiteral("dd_MM_yy")) +
           QStringLiteral("_Hora_") + momento.time().toString(QStringLiteral("HH_mm")) +
           QStringLiteral(".txt");
}

bool GuardarLog(const QString &archivo, const QStringList &lineas)
{
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString &linea : lineas) {
        const QByteArray texto = linea.toUtf8() + '\n';
        if (f.write(texto) != texto.size())
            return false;
    }
    return f.commit();
}

CopiaRequisicion::CopiaRequisicion(Transaction &tr, DestinoPartidas destino)
    : m_tr(tr)
    , m_destino(std::move(destino))
{}

int CopiaRequisicion::BuscarRequisicion(const QString &folio)
{
    return DoctosRq(m_tr).IdDeFolio(folio, QStringLiteral("R"));
}

ResultadoRegla CopiaRequisicion::Revisar(const std::vector<Row> &lineas)
{
    const auto existe = [&](const char *sql, const QString &parametro, const Value &valor) {
        Query q(m_tr, QString::fromUtf8(sql));
        q.bind(parametro, valor).execute();
        return !q.eof();
    };
    ArticulosHost articulos(m_tr);
    ProveedoresHost proveedores(m_tr);
    ReglasRenglon reglas(m_tr);
    for (const Row &l : lineas) {
        const QString n = l[QStringLiteral("POSICION")].asString();
        const int articuloId = l[QStringLiteral("ARTICULO_ID")].asInt();
        const int proveedorId = l[QStringLiteral("PROVEEDOR_ID")].asInt();
        const int clasificacionId = l[QStringLiteral("CLASIF1_DET_ID")].asInt();
        const QString clave = l[QStringLiteral("CLAVE_ARTICULO")].asString();
        if (!existe("SELECT ARTICULO_ID FROM ARTICULOS WHERE ARTICULO_ID = :ARTICULO_ID ",
                    QStringLiteral("ARTICULO_ID"), articuloId))
            return ResultadoRegla::Rechazo(QStringLiteral("El artículo del renglón ") + n +
                                           QStringLiteral(" no existe."));
        // A line of the department's own articles only, as the grid takes them.
        if (!busquedas::ArticuloPermitido(m_tr, articuloId, m_destino.departamentoId))
            return ResultadoRegla::Rechazo(QStringLiteral("El artículo del renglón ") + n +
                                           QStringLiteral(" no está autorizado para el "
                                                          "departamento de la requisición."));
        if (proveedorId != 0 && !proveedores.Existe(proveedorId))
            return ResultadoRegla::Rechazo(QStringLiteral("El proveedor del renglón ") + n +
                                           QStringLiteral(" no existe."));
        // A supplier given low is refused, as the line grid refuses it.
        if (proveedorId != 0 && proveedores.Estatus(proveedorId) == QLatin1String("B"))
            return ResultadoRegla::Rechazo(renglonPartida(n.toInt()) +
                                           busquedas::DetalleRequisicion::kProveedorBaja);
        if (clasificacionId != 0 &&
            !existe("SELECT A.CLASIF1_DET_ID FROM QZRQ_CLASIF1_DET A WHERE A.CLASIF1_DET_ID = "
                    ":CLASIF1_DET_ID ",
                    QStringLiteral("CLASIF1_DET_ID"), clasificacionId))
            return ResultadoRegla::Rechazo(
                QStringLiteral("La clasificación del detalle del renglón ") + n +
                QStringLiteral(" no existe."));
        if (!clave.isEmpty() &&
            !existe("SELECT A.CLAVE_ARTICULO FROM CLAVES_ARTICULOS A WHERE A.CLAVE_ARTICULO = "
                    ":CLAVE_ARTICULO ",
                    QStringLiteral("CLAVE_ARTICULO"), clave))
            return ResultadoRegla::Rechazo(QStringLiteral("La clave del artículo del renglón ") +
                                           n + QStringLiteral(" no existe."));
        const QString estatus = MensajeEstatusArticulo(articulos.Estatus(articuloId));
        if (!estatus.isEmpty())
            return ResultadoRegla::Rechazo(renglonPartida(n.toInt()) + estatus);
        if (const ResultadoRegla regla = reglas.Revisar(
                articuloId, l[QStringLiteral("DESCRIPCION_ARTICULO")].asString(),
                l[QStringLiteral("CANTIDAD")], l[QStringLiteral("FECHA_SOLICITADA")]);
            !regla)
            return ResultadoRegla::Rechazo(renglonPartida(n.toInt()) + primeraLinea(regla.mensaje));
    }
    return ResultadoRegla::Permitido();
}

ResultadoRegla CopiaRequisicion::CopiarDetalleRequisicion(int fuenteId)
{
    try {
        Savepoint sp(m_tr, QStringLiteral("IMPORTAR"));
        std::vector<Row> fuente = DoctosRqDet(m_tr).FilasRequisicion(fuenteId);
        std::stable_sort(fuente.begin(), fuente.end(), [](const Row &a, const Row &b) {
            return a[QStringLiteral("POSICION")].asInt() < b[QStringLiteral("POSICION")].asInt();
        });
        if (const ResultadoRegla revision = Revisar(fuente); !revision) {
            sp.rollback();
            return revision;
        }
        DoctosRqDet lineas(m_tr);
        GeneradorDoctoId ids(m_tr);
        const Campos base = lineaNueva(m_destino, FechaHoraServidor(m_tr));
        int posicion = lineas.SiguientePosicion(m_destino.doctoRqId);
        for (const Row &l : fuente) {
            Campos linea = base;
            linea.insert(QStringLiteral("DOCTO_RQ_DET_ID"), ids.Nuevo());
            for (const char *campo : {"PROVEEDOR_ID", "ARTICULO_ID", "CLASIF1_DET_ID"})
                linea.insert(QString::fromLatin1(campo),
                             catalogos::idONulo(l[QString::fromLatin1(campo)].asInt()));
            for (const char *campo : {"CLAVE_ARTICULO", "DESCRIPCION_ARTICULO"})
                linea.insert(QString::fromLatin1(campo),
                             catalogos::textoONulo(l[QString::fromLatin1(campo)].asString()));
            linea.insert(QStringLiteral("CANTIDAD"), l[QStringLiteral("CANTIDAD")]);
            // The date required goes with the line: a line with units needs one, as a typed
            // line does.
            linea.insert(QStringLiteral("FECHA_SOLICITADA"), l[QStringLiteral("FECHA_SOLICITADA")]);
            linea.insert(QStringLiteral("POSICION"), posicion++);
            lineas.InsertarLineaRequisicion(linea);
        }
        sp.release();
        return ResultadoRegla::Permitido();
    } catch (const DbError &e) {
        return ResultadoRegla::Rechazo(
            mensajeError(e, {QStringLiteral("Ocurrió un error al generar el detalle."), {}, true}));
    }
}

} // namespace rq::importaciones

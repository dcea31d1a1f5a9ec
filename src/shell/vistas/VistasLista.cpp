/*
 * Builds the fixed table of list views that the central list can show. For each view it holds a
 * title, a data set name, an SQL statement, an id field, a set of columns, a set of side buttons,
 * and the permission keys and messages for opening and creating records. Small helper functions
 * build the columns, and construirVistas assembles the whole table. vistas() builds that table
 * once and hands out a reference to it. definicionVista looks up one entry in it, and captionBoton
 * and imagenBoton map each button to its text and image number.
 */
#include "shell/vistas/VistasLista.h"

#include "common/permisos/ClavesPermiso.h"

namespace rq {
namespace {

// Builds a plain column that is neither fixed nor a check box and has no item, so caption() falls
// back to the title. The field name and title go through UTF-8 so that accented titles such as
// "Descripción" keep their characters.
ColumnaVista col(const char *campo, int ancho, const char *titulo)
{
    ColumnaVista c;
    c.campo = QString::fromUtf8(campo);
    c.ancho = ancho;
    c.titulo = QString::fromUtf8(titulo);
    return c;
}

// Builds the column through col first and then only raises the fixed flag, so every other member
// keeps col's defaults.
ColumnaVista fija(const char *campo, int ancho, const char *titulo)
{
    ColumnaVista c = col(campo, ancho, titulo);
    c.fija = true;
    return c;
}

// The item is set only when a non-null pointer is passed. For example, the DOCTO_REL columns pass
// "Docto.~Rel", so the column dialog shows that text instead of the title "Docto.~Rel.".
ColumnaVista casilla(const char *campo, int ancho, const char *titulo, const char *item = nullptr)
{
    ColumnaVista c = col(campo, ancho, titulo);
    c.casilla = true;
    if (item)
        c.item = QString::fromUtf8(item);
    return c;
}

// Takes the column by value and returns the changed copy, so it can wrap a col(...) call inline.
// For example, the Requisiciones NOMBRE column gets the item caption "Requisitantes" while its
// title stays "Requisitante".
ColumnaVista conItem(ColumnaVista c, const char *item)
{
    c.item = QString::fromUtf8(item);
    return c;
}

// Button set shared by the catalogue views. Its order is the top-to-bottom order of the buttons
// beside the grid, because construirBotones inserts them at increasing positions.
const QList<BotonLista> botonesCatalogo{BotonLista::Filtros, BotonLista::PersonalizarVista,
                                        BotonLista::Exportar};

// The two document views get the same six buttons and differ only in the search button, which sits
// in fourth place.
QList<BotonLista> botonesDocumentos(BotonLista buscar)
{
    return {BotonLista::Filtros,
            BotonLista::PersonalizarVista,
            BotonLista::Actualizar,
            buscar,
            BotonLista::FiltrarDepartamento,
            BotonLista::Exportar};
}

// The document lists: every output of the procedure, the request list with its own names for
// the folio, the requester and the supplier.
const char *sqlRequisiciones = "SELECT * FROM QZRQ_GET_DOCTOS( :DEPTO, :USUARIO, :FECHA_INICIAL, "
                               ":ESTATUS, :FECHA_FINAL, 'R')";
// Calls the same procedure with the same parameters as sqlRequisiciones, but with 'C' as the last
// argument. The aliases FOLIO_COT, NOM_REQUISITANTE and NOM_PROVEEDOR are the field names the
// Cotizaciones columns refer to, so renaming an alias means changing the matching column entry
// too.
const char *sqlCotizaciones =
    "SELECT A.DOCTO_RQ_ID, A.FECHA, A.FOLIO FOLIO_COT, A.TIPO_DOCTO, A.REQUISITANTE_ID, "
    "A.FECHA_AUT1, A.NIVEL_AUT1, A.FECHA_AUT2, A.NIVEL_AUT2, A.FECHA_AUT3, A.NIVEL_AUT3, "
    "A.TIPO_AUT, A.COND_PAGO_ID, A.ESTATUS1, A.USUARIO_CREADOR, A.FECHA_Y_HORA_CREACION, "
    "A.USUARIO_ULT_MODIF, A.FECHA_HORA_ULT_MODIF, A.NOMBRE NOM_REQUISITANTE, "
    "A.DESCRIP_SOLICITADO, A.DESCRIP_AUTORIZADO, A.DESCRIPCION, A.DEPARTAMENTO, A.CLASIF1_ENC, "
    "A.PRIORIDAD, A.DOCTO_REL, A.REQ_FOLIO, A.NIVEL_AUT_COT, A.NIVEL_AUT_COT2, "
    "A.PROVEEDOR NOM_PROVEEDOR, A.TOTALES, A.MONEDA "
    "FROM QZRQ_GET_DOCTOS( :DEPTO, :USUARIO, :FECHA_INICIAL, :ESTATUS, :FECHA_FINAL, 'C') A";

// The designated initializers must follow the order in which DefinicionVista declares its members,
// or the code does not compile. Any member left out keeps its default value; TiposCuentas, for
// instance, sets no permission keys or messages.
QList<DefinicionVista> construirVistas()
{
    // The entries appear in the order vistas() returns them, but definicionVista finds an entry by
    // its vista member, not by its position. Both document views use DOCTO_RQ_ID as the row id.
    // CuentasContables is the only view with its own button list, and it adds RevisarPendientes
    // before Exportar.
    return {
        DefinicionVista{
            .vista = Vista::Departamentos,
            .titulo = QStringLiteral("Departamentos"),
            .dataSet = QStringLiteral("dsDepartamentos"),
            .sql = QStringLiteral("SELECT DEPARTAMENTO_ID, NOMBRE, USUARIO_CREADOR, "
                                  "FECHA_HORA_CREACION, USUARIO_ULT_MODIF, "
                                  "FECHA_HORA_ULT_MODIF, MAIL, ACTIVO, CLAVE, SERIE_REQ, SERIE_COT "
                                  "FROM QZRQ_DEPARTAMENTOS"),
            .campoId = QStringLiteral("DEPARTAMENTO_ID"),
            .columnas = {fija("NOMBRE", 50, "Nombre"), fija("CLAVE", 12, "Clave"),
                         col("MAIL", 30, "Mail")},
            .botones = botonesCatalogo,
            .claveAbrir = QString::fromLatin1(permisos::kAbrirDepartamento),
            .mensajeAbrir =
                QStringLiteral("Necesita tener permisos para abrir/visualizar un departamento."),
            .claveNuevo = QString::fromLatin1(permisos::kNuevoDepartamento),
            .mensajeNuevo =
                QStringLiteral("Necesita tener permisos para generar un nuevo departamento."),
        },
        DefinicionVista{
            .vista = Vista::Requisitantes,
            .titulo = QStringLiteral("Requisitantes"),
            .dataSet = QStringLiteral("dsRequisitantes"),
            .sql = QStringLiteral(
                "SELECT A.*, B.NOMBRE NOMBRE_DEPARTAMENTO FROM QZRQ_REQUISITANTES A "
                "INNER JOIN QZRQ_DEPARTAMENTOS B ON (A.DEPARTAMENTO_ID = B.DEPARTAMENTO_ID)"),
            .campoId = QStringLiteral("REQUISITANTE_ID"),
            .columnas = {fija("USUARIO", 25, "Usuario"), fija("NOMBRE", 35, "Nombre"),
                         col("NOMBRE_DEPARTAMENTO", 37, "Departamento")},
            .botones = botonesCatalogo,
            .claveAbrir = QString::fromLatin1(permisos::kAbrirRequisitante),
            .mensajeAbrir =
                QStringLiteral("Necesita tener permisos para abrir/visualizar un requisitante."),
            .claveNuevo = QString::fromLatin1(permisos::kNuevoRequisitante),
            .mensajeNuevo =
                QStringLiteral("Necesita tener permisos para generar un nuevo requisitante."),
        },
        DefinicionVista{
            .vista = Vista::Requisiciones,
            .titulo = QStringLiteral("Requisiciones"),
            .dataSet = QStringLiteral("dsRequisiciones"),
            .sql = QString::fromUtf8(sqlRequisiciones),
            .campoId = QStringLiteral("DOCTO_RQ_ID"),
            .columnas = {fija("FECHA", 12, "Fecha"), fija("FOLIO", 10, "Folio"),
                         conItem(col("NOMBRE", 30, "Requisitante"), "Requisitantes"),
                         col("ESTATUS1", 12, "Estatus"), casilla("NIVEL_AUT1", 5, "Aut. 1"),
                         col("DESCRIP_SOLICITADO", 15, "Aut. 1 por"),
                         casilla("NIVEL_AUT2", 5, "Aut. 2"),
                         col("DESCRIP_AUTORIZADO", 15, "Aut. 2 por"),
                         casilla("DOCTO_REL", 5, "Docto.~Rel.", "Docto.~Rel"),
                         col("DESCRIPCION", 30, "Descripción"),
                         col("CLASIF1_ENC", 15, "Clasificación"), col("PRIORIDAD", 15, "Prioridad"),
                         col("USUARIO_CREADOR", 15, "Usuario Creador"),
                         col("DEPARTAMENTO", 15, "Depto")},
            .botones = botonesDocumentos(BotonLista::BuscarRequisicion),
            .claveAbrir = QString::fromLatin1(permisos::kAbrirRequisicion),
            .mensajeAbrir = QStringLiteral("Necesita tener permisos para abrir/visualizar un "
                                           "documento de requisición."),
            .claveNuevo = QString::fromLatin1(permisos::kNuevaRequisicion),
            .mensajeNuevo = QStringLiteral("Necesita tener permisos para generar un nuevo "
                                           "documento de requisición."),
        },
        DefinicionVista{
            .vista = Vista::Cotizaciones,
            .titulo = QStringLiteral("Solicitudes de cotización"),
            .dataSet = QStringLiteral("dsCotizaciones"),
            .sql = QString::fromUtf8(sqlCotizaciones),
            .campoId = QStringLiteral("DOCTO_RQ_ID"),
            .columnas = {fija("FECHA", 12, "Fecha"), fija("NOM_PROVEEDOR", 25, "Proveedor"),
                         fija("FOLIO_COT", 10, "Folio"), col("REQ_FOLIO", 13, "Requisición"),
                         col("NOM_REQUISITANTE", 25, "Requisitante"), col("MONEDA", 15, "Moneda"),
                         col("TOTALES", 15, "Totales"), col("ESTATUS1", 12, "Estatus"),
                         casilla("NIVEL_AUT1", 5, "Aut. 1"), casilla("NIVEL_AUT2", 5, "Aut. 2"),
                         casilla("NIVEL_AUT_COT", 5, "Auto.Cot.1"),
                         casilla("NIVEL_AUT_COT2", 5, "Auto.Cot.2"),
                         casilla("DOCTO_REL", 5, "Docto.~Rel.", "Docto.~Rel"),
                         col("DESCRIPCION", 30, "Descripción"),
                         col("CLASIF1_ENC", 15, "Clasificación"), col("PRIORIDAD", 15, "Prioridad"),
                         col("USUARIO_CREADOR", 15, "Usuario Creador")},
            .botones = botonesDocumentos(BotonLista::BuscarCotizacion),
            .claveAbrir = QString::fromLatin1(permisos::kAbrirCotizacion),
            .mensajeAbrir = QStringLiteral("Necesita tener permisos para abrir/visualizar una "
                                           "solicitud de cotización."),
            .claveNuevo = QString::fromLatin1(permisos::kNuevaCotizacion),
            .mensajeNuevo = QStringLiteral("Necesita tener permisos para generar una nueva "
                                           "solicitud de cotización."),
        },
        DefinicionVista{
            .vista = Vista::CuentasContables,
            .titulo = QStringLiteral("Cuentas contables"),
            .dataSet = QStringLiteral("dsCuentasCo"),
            .sql = QStringLiteral(
                "SELECT A.*, B.CUENTA_PT, B.NOMBRE NOMBRE_CUENTA, B.TIPO, C.NOMBRE "
                "NOMBRE_CENTRO_COSTOS, "
                "D.NOMBRE NOMBRE_FONDO, D.FONDO_ID, E.NOMBRE NOMBRE_TIPO_CTA "
                "FROM QZRQ_CUENTAS_CO_AFEC A "
                "INNER JOIN CUENTAS_CO B ON (A.CUENTA_ID = B.CUENTA_ID) "
                "INNER JOIN QZRQ_CENTROS_COSTOS C ON (A.CENTRO_COSTO_ID = C.CENTRO_COSTO_ID) "
                "INNER JOIN QZRQ_FONDOS D ON (C.FONDO_ID = D.FONDO_ID) "
                "LEFT JOIN QZRQ_TIPOS_CUENTAS E ON (A.TIPO_CUENTA_ID = E.TIPO_CUENTA_ID) "
                "ORDER BY B.CUENTA_PT"),
            .campoId = QStringLiteral("CUENTA_CO_AFEC_ID"),
            .columnas = {fija("CUENTA_PT", 25, "Cuenta Contable"),
                         col("NOMBRE_CUENTA", 25, "Nombre cuenta contable"),
                         col("NOMBRE_CENTRO_COSTOS", 18, "Centro de costos"),
                         col("NOMBRE_FONDO", 20, "Fondo"),
                         col("NOMBRE_TIPO_CTA", 20, "Tipo de cuenta"),
                         col("EGRESOS_APROBADO", 12, "Egresos~aprobados"),
                         col("AMPLIACIONES", 12, "Ampliaciones"),
                         col("REDUCCIONES", 12, "Reducciones"), col("MODIFICADO", 12, "Modificado"),
                         col("COMPROMETIDO", 12, "Comprometido"), col("DEVENGADO", 12, "Devengado"),
                         col("EJERCIDO", 12, "Ejercido"), col("PAGADO", 12, "Pagado"),
                         col("C_DISPONIBLE_COMPROMETER", 12, "Crédito disponible~para comprometer"),
                         col("C_DISPONIBLE", 12, "Crédito~disponible"),
                         col("SALDO_FINAL", 12, "Saldo final"),
                         col("SALDO_ANUAL", 12, "Saldo anual")},
            .botones = {BotonLista::Filtros, BotonLista::PersonalizarVista,
                        BotonLista::RevisarPendientes, BotonLista::Exportar},
            .claveAbrir = QString::fromLatin1(permisos::kVerCuentaContable),
            .mensajeAbrir = QStringLiteral(
                "Necesita tener permisos para abrir/visualizar una cuenta contable."),
            .claveNuevo = QString::fromLatin1(permisos::kAgregarCuentaCentroCosto),
            .mensajeNuevo = QStringLiteral("Necesita tener permisos para asignar un centro de "
                                           "costos a cuentas contables."),
        },
        DefinicionVista{
            .vista = Vista::CentrosCostos,
            .titulo = QStringLiteral("Centros de costos"),
            .dataSet = QStringLiteral("dsCentrosCostos"),
            .sql = QStringLiteral(
                "SELECT A.*, B.NOMBRE NOMBRE_FONDO, C.NOMBRE DEPTO_CO, C.DEPTO_CO_ID "
                "FROM QZRQ_CENTROS_COSTOS A "
                "LEFT JOIN QZRQ_FONDOS B ON (A.FONDO_ID = B.FONDO_ID) "
                "LEFT JOIN DEPTOS_CO C ON (A.DEPTO_CO_ID = C.DEPTO_CO_ID) "
                "ORDER BY NOMBRE_FONDO"),
            .campoId = QStringLiteral("CENTRO_COSTO_ID"),
            .columnas = {fija("NOMBRE", 50, "Nombre"), col("NOMBRE_FONDO", 40, "Tipo de fondo"),
                         col("CLAVE_CENTRO", 20, "Clave"),
                         conItem(col("DEPTO_CO", 30, "Depto Co"), "DeptoCo")},
            .botones = botonesCatalogo,
            .claveAbrir = QString::fromLatin1(permisos::kVerCentrosCostos),
            .mensajeAbrir = QStringLiteral(
                "Necesita tener permisos para abrir/visualizar un centro de costos."),
            .claveNuevo = QString::fromLatin1(permisos::kNuevoCentroCosto),
            .mensajeNuevo =
                QStringLiteral("Necesita tener permisos para generar un nuevo centro de costos."),
        },
        DefinicionVista{
            .vista = Vista::Fondos,
            .titulo = QStringLiteral("Tipos de fondos"),
            .dataSet = QStringLiteral("dsFondos"),
            .sql = QStringLiteral(
                "SELECT FONDO_ID,NOMBRE,CLAVE_FONDO FROM QZRQ_FONDOS ORDER BY NOMBRE"),
            .campoId = QStringLiteral("FONDO_ID"),
            .columnas = {fija("NOMBRE", 50, "Nombre"), col("CLAVE_FONDO", 20, "Clave")},
            .botones = botonesCatalogo,
            .claveAbrir = QString::fromLatin1(permisos::kVerFondos),
            .mensajeAbrir =
                QStringLiteral("Necesita tener permisos para abrir/visualizar un tipo de fondo."),
            .claveNuevo = QString::fromLatin1(permisos::kNuevoFondo),
            .mensajeNuevo =
                QStringLiteral("Necesita tener permisos para generar un nuevo tipo de fondo."),
        },
        DefinicionVista{
            .vista = Vista::TiposCuentas,
            .titulo = QStringLiteral("Tipos de cuentas"),
            .dataSet = QStringLiteral("dsTiposCuentas"),
            .sql = QStringLiteral("SELECT * FROM QZRQ_TIPOS_CUENTAS ORDER BY NOMBRE"),
            .campoId = QStringLiteral("TIPO_CUENTA_ID"),
            .columnas = {fija("NOMBRE", 40, "Nombre"), col("CLAVE_TIPO_CUENTA", 20, "Clave"),
                         col("USUARIO_CREADOR", 20, "Usuario creador")},
            .botones = botonesCatalogo,
        },
    };
}

} // namespace

// Every enumerator has a case. The empty string after the switch is reached only for a value
// outside the enum, for example a cast integer. ListaRegistros uses the returned text as the
// button's label, tooltip and accessible name.
QString captionBoton(BotonLista boton)
{
    switch (boton) {
    case BotonLista::Filtros:
        return QStringLiteral("Filtros");
    case BotonLista::PersonalizarVista:
        return QStringLiteral("Personalizar vista");
    case BotonLista::Actualizar:
        return QStringLiteral("Actualiza grid principal");
    case BotonLista::BuscarRequisicion:
        return QStringLiteral("Buscar Requisición");
    case BotonLista::BuscarCotizacion:
        return QStringLiteral("Buscar Solicitud de Cotización");
    case BotonLista::FiltrarDepartamento:
        return QStringLiteral("Filtrar registros por departamentos");
    case BotonLista::Exportar:
        return QStringLiteral("Exportar visor a excel");
    case BotonLista::RevisarPendientes:
        return QStringLiteral("Revisar documentos pendientes por ejercer a presupuesto");
    }
    return {};
}

// Returns a position in the shared image list; Actualizar and RevisarPendientes share one image.
// For a value outside the enum it returns -1, which iconoDe still hands to its icon callback
// before falling back to a style icon.
int imagenBoton(BotonLista boton)
{
    switch (boton) {
    case BotonLista::Filtros:
        return 27;
    case BotonLista::PersonalizarVista:
        return 38;
    case BotonLista::Actualizar:
    case BotonLista::RevisarPendientes:
        return 2;
    case BotonLista::BuscarRequisicion:
        return 5;
    case BotonLista::BuscarCotizacion:
        return 4;
    case BotonLista::FiltrarDepartamento:
        return 26;
    case BotonLista::Exportar:
        return 24;
    }
    return -1;
}

// Returns the field names in column order, keeping duplicates. A view with no columns gives an
// empty list.
QStringList DefinicionVista::campos() const
{
    QStringList out;
    for (const ColumnaVista &c : columnas)
        out << c.campo;
    return out;
}

// The function-local static is built on the first call only, and C++11 makes that initialization
// thread-safe. The returned reference, and every pointer that definicionVista hands out into it,
// stays valid until the program ends.
const QList<DefinicionVista> &vistas()
{
    static const QList<DefinicionVista> todas = construirVistas();
    return todas;
}

// Scans the table linearly and returns the first entry whose vista matches. Views with no entry,
// such as the ones abreCatalogo accepts, yield nullptr, so callers must check the result before
// using it.
const DefinicionVista *definicionVista(Vista vista)
{
    for (const DefinicionVista &v : vistas()) {
        if (v.vista == vista)
            return &v;
    }
    return nullptr;
}

} // namespace rq

/*
 * Backs the article catalogue window: it loads an article with its keys and taxes inside one
 * transaction, trTrans, writes each change as the user leaves the name or posts a grid row, and
 * commits only when the article is saved. CargarArticulo restarts the transaction, fills the line,
 * role and tax lists and reads the article and its detail rows. SalirNombre gives a new article
 * its id and posts the header row, which must exist before the key and tax grids' antesDePost
 * hooks may write their rows. m_leido holds the row as last read, so PostArticulo can refuse to
 * write over a change committed elsewhere. CancelarArticulo rolls back and empties everything.
 */
#include "purchasing/articulos/Articulo.h"
#include "common/errores/MensajeError.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "common/host/ServiciosHost.h"
#include "common/tablas/FilasLeidas.h"

namespace rq::busquedas {

using catalogos::Columna;
using catalogos::Registro;

// These are the messages the checks below show; kNombreIncorrecto serves both for an empty name
// and for a detail row posted before the article exists.
const QString Articulo::kNombreIncorrecto =
    QStringLiteral("El nombre del artículo es incorrecto. No es posible continuar.");
const QString Articulo::kNombreAsignado =
    QStringLiteral("El nombre ya esta asignado a otro artículo. No es posible continuar.");
const QString Articulo::kIndiqueRol = QStringLiteral("Indique un rol antes de continuar.");
const QString Articulo::kClaveAsignada =
    QStringLiteral("La clave ya esta asignada a otro artículo. No es posible continuar.");
const QString Articulo::kIndiqueImpuesto =
    QStringLiteral("Indique un impuesto antes de continuar.");
const QString Articulo::kSinImpuestos =
    QStringLiteral("El impuesto del artículo no ha sido indicado. No es posible guardar");
const QString Articulo::kIndiqueLinea =
    QStringLiteral("Indique una línea del artículo antes de utilizar esta opción.");
const QString Articulo::kUltimaClave = QStringLiteral("La última clave numérica es: ");
const QString Articulo::kSinClaveNumerica =
    QStringLiteral("No se encontro ninguna clave numérica.");

namespace {

// bindRegistro fills every placeholder from m_registro under the same upper-case name.
const QString kInsertArticulo = QStringLiteral(
    "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ES_ALMACENABLE, ES_JUEGO, ESTATUS, CAUSA_SUSP, "
    "FECHA_SUSP, IMPRIMIR_COMP, LINEA_ARTICULO_ID, UNIDAD_VENTA, UNIDAD_COMPRA, "
    "CONTENIDO_UNIDAD_COMPRA, PESO_UNITARIO, ES_PESO_VARIABLE, SEGUIMIENTO, DIAS_GARANTIA, "
    "ES_IMPORTADO, ES_SIEMPRE_IMPORTADO, PCTJE_ARANCEL, NOTAS_COMPRAS, IMPRIMIR_NOTAS_COMPRAS, "
    "NOTAS_VENTAS, IMPRIMIR_NOTAS_VENTAS, ES_PRECIO_VARIABLE, CUENTA_ALMACEN, CUENTA_COSTO_VENTA, "
    "CUENTA_VENTAS, CUENTA_DEVOL_VENTAS, CUENTA_COMPRAS, CUENTA_DEVOL_COMPRAS, "
    "RED_PRECIO_CON_IMPTO, FACTOR_RED_PRECIO_CON_IMPTO, USUARIO_CREADOR, FECHA_HORA_CREACION, "
    "USUARIO_AUT_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF, USUARIO_AUT_MODIF) "
    "VALUES (:ARTICULO_ID, :NOMBRE, :ES_ALMACENABLE, :ES_JUEGO, :ESTATUS, :CAUSA_SUSP, "
    ":FECHA_SUSP, :IMPRIMIR_COMP, :LINEA_ARTICULO_ID, :UNIDAD_VENTA, :UNIDAD_COMPRA, "
    ":CONTENIDO_UNIDAD_COMPRA, :PESO_UNITARIO, :ES_PESO_VARIABLE, :SEGUIMIENTO, :DIAS_GARANTIA, "
    ":ES_IMPORTADO, :ES_SIEMPRE_IMPORTADO, :PCTJE_ARANCEL, :NOTAS_COMPRAS, :IMPRIMIR_NOTAS_COMPRAS, "
    ":NOTAS_VENTAS, :IMPRIMIR_NOTAS_VENTAS, :ES_PRECIO_VARIABLE, :CUENTA_ALMACEN, :CUENTA_COSTO_VENTA, "
    ":CUENTA_VENTAS, :CUENTA_DEVOL_VENTAS, :CUENTA_COMPRAS, :CUENTA_DEVOL_COMPRAS, "
    ":RED_PRECIO_CON_IMPTO, :FACTOR_RED_PRECIO_CON_IMPTO, :USUARIO_CREADOR, :FECHA_HORA_CREACION, "
    ":USUARIO_AUT_CREACION, :USUARIO_ULT_MODIF, :FECHA_HORA_ULT_MODIF, :USUARIO_AUT_MODIF)");

// Only the WHERE clause uses the id, so an update never changes ARTICULO_ID. RED_PRECIO_CON_IMPTO
// and FACTOR_RED_PRECIO_CON_IMPTO are written by the insert only, so an update leaves their stored
// values as they are.
const QString kUpdateArticulo = QStringLiteral(
    "UPDATE ARTICULOS SET NOMBRE = :NOMBRE, ES_ALMACENABLE = :ES_ALMACENABLE, "
    "ES_JUEGO = :ES_JUEGO, ESTATUS = :ESTATUS, CAUSA_SUSP = :CAUSA_SUSP, FECHA_SUSP = :FECHA_SUSP, "
    "IMPRIMIR_COMP = :IMPRIMIR_COMP, LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID, "
    "UNIDAD_VENTA = :UNIDAD_VENTA, UNIDAD_COMPRA = :UNIDAD_COMPRA, "
    "CONTENIDO_UNIDAD_COMPRA = :CONTENIDO_UNIDAD_COMPRA, PESO_UNITARIO = :PESO_UNITARIO, "
    "ES_PESO_VARIABLE = :ES_PESO_VARIABLE, SEGUIMIENTO = :SEGUIMIENTO, "
    "DIAS_GARANTIA = :DIAS_GARANTIA, ES_IMPORTADO = :ES_IMPORTADO, "
    "ES_SIEMPRE_IMPORTADO = :ES_SIEMPRE_IMPORTADO, PCTJE_ARANCEL = :PCTJE_ARANCEL, "
    "NOTAS_COMPRAS = :NOTAS_COMPRAS, IMPRIMIR_NOTAS_COMPRAS = :IMPRIMIR_NOTAS_COMPRAS, "
    "NOTAS_VENTAS = :NOTAS_VENTAS, IMPRIMIR_NOTAS_VENTAS = :IMPRIMIR_NOTAS_VENTAS, "
    "ES_PRECIO_VARIABLE = :ES_PRECIO_VARIABLE, CUENTA_ALMACEN = :CUENTA_ALMACEN, "
    "CUENTA_COSTO_VENTA = :CUENTA_COSTO_VENTA, CUENTA_VENTAS = :CUENTA_VENTAS, "
    "CUENTA_DEVOL_VENTAS = :CUENTA_DEVOL_VENTAS, CUENTA_COMPRAS = :CUENTA_COMPRAS, "
    "CUENTA_DEVOL_COMPRAS = :CUENTA_DEVOL_COMPRAS, USUARIO_CREADOR = :USUARIO_CREADOR, "
    "FECHA_HORA_CREACION = :FECHA_HORA_CREACION, USUARIO_AUT_CREACION = :USUARIO_AUT_CREACION, "
    "USUARIO_ULT_MODIF = :USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF = :FECHA_HORA_ULT_MODIF, "
    "USUARIO_AUT_MODIF = :USUARIO_AUT_MODIF "
    "WHERE ARTICULO_ID = :ARTICULO_ID");

// Only keys made of digits (up to twenty of them) count as numeric: every position holds a
// digit or nothing. Firebird compares ' ' equal to '' (trailing blanks do not count), so a key
// holding a blank would pass the positions' test: blanks are excluded on their own.
QString condicionesNumericas()
{
    // A key such as '0042' has digits in positions 1 to 4 and nothing in 5 to 20, so it passes;
    // 'A1' fails at position 1.
    QStringList condiciones{QStringLiteral("CLAVE_ARTICULO NOT CONTAINING ' '")};
    for (int posicion = 1; posicion <= 20; ++posicion) {
        condiciones << QStringLiteral("SUBSTRING(CLAVE_ARTICULO FROM %1 FOR 1) IN "
                                      "('1','2','3','4','5','6','7','8','9','0','')")
                           .arg(posicion);
    }
    // The twenty-one conditions are joined with AND; callers place the result after their WHERE or
    // their own AND.
    return condiciones.join(QStringLiteral("\nAND "));
}

// The greatest key by its number, not by its text (9 comes before 10): the longest once
// leading zeros are dropped, then the greatest text among those of that length.
const QString kOrdenNumerico =
    QStringLiteral("\nORDER BY CHAR_LENGTH(TRIM(LEADING '0' FROM CLAVE_ARTICULO)) DESC, "
                   "TRIM(LEADING '0' FROM CLAVE_ARTICULO) DESC");

// The article as stored now, held without waiting until the window saves or leaves.
const QString kReleerArticulo =
    QStringLiteral("SELECT * FROM ARTICULOS WHERE ARTICULO_ID = :ARTICULO_ID WITH LOCK");

// The key and tax rows, written one at a time as the grids post them.
const catalogos::TablaLista &tablaClaves()
{
    // Built once, on first use. It holds the id field (campoId), the other columns, and then the
    // insert, update, delete and locking select statements that BorrarFilaLista and
    // EscribirFilaLista are given.
    static const catalogos::TablaLista t{
        QStringLiteral("CLAVE_ARTICULO_ID"),
        {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("ARTICULO_ID"),
         QStringLiteral("ROL_CLAVE_ART_ID")},
        QStringLiteral("INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, "
                       "ARTICULO_ID, ROL_CLAVE_ART_ID) VALUES (:CLAVE_ARTICULO_ID, "
                       ":CLAVE_ARTICULO, :ARTICULO_ID, :ROL_CLAVE_ART_ID)"),
        QStringLiteral("UPDATE CLAVES_ARTICULOS SET CLAVE_ARTICULO = :CLAVE_ARTICULO, "
                       "ARTICULO_ID = :ARTICULO_ID, ROL_CLAVE_ART_ID = :ROL_CLAVE_ART_ID "
                       "WHERE CLAVE_ARTICULO_ID = :CLAVE_ARTICULO_ID"),
        QStringLiteral("DELETE FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO_ID = :CLAVE_ARTICULO_ID"),
        QStringLiteral("SELECT CLAVE_ARTICULO, ARTICULO_ID, ROL_CLAVE_ART_ID FROM "
                       "CLAVES_ARTICULOS WHERE CLAVE_ARTICULO_ID = :CLAVE_ARTICULO_ID WITH LOCK"),
    };
    return t;
}

const catalogos::TablaLista &tablaImpuestos()
{
    // Same shape as tablaClaves, for IMPUESTOS_ARTICULOS.
    static const catalogos::TablaLista t{
        QStringLiteral("IMPUESTO_ART_ID"),
        {QStringLiteral("ARTICULO_ID"), QStringLiteral("IMPUESTO_ID")},
        QStringLiteral("INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, "
                       "IMPUESTO_ID) VALUES (:IMPUESTO_ART_ID, :ARTICULO_ID, :IMPUESTO_ID)"),
        QStringLiteral("UPDATE IMPUESTOS_ARTICULOS SET ARTICULO_ID = :ARTICULO_ID, "
                       "IMPUESTO_ID = :IMPUESTO_ID WHERE IMPUESTO_ART_ID = :IMPUESTO_ART_ID"),
        QStringLiteral("DELETE FROM IMPUESTOS_ARTICULOS WHERE IMPUESTO_ART_ID = :IMPUESTO_ART_ID"),
        QStringLiteral("SELECT ARTICULO_ID, IMPUESTO_ID FROM IMPUESTOS_ARTICULOS WHERE "
                       "IMPUESTO_ART_ID = :IMPUESTO_ART_ID WITH LOCK"),
    };
    return t;
}

void bindRegistro(Query &q, const Registro &registro)
{
    // Only the statement's own parameters are bound, so record fields without a placeholder are
    // left out, such as the LINEA name joined in by LeerArticulo.
    for (const QString &nombre : q.parameterNames())
        q.bind(nombre, registro.value(nombre));
}

} // namespace

// The key grid holds the key text, at most 20 characters, and a role picked by search; the tax
// grid holds only the tax. Their search options stay empty until CargarArticulo sets them.
Articulo::Articulo(Database &database)
    : m_database(database)
    , trTrans(database)
    , m_claves({{.campo = QStringLiteral("CLAVE_ARTICULO"),
                 .titulo = QStringLiteral("Clave artículo"),
                 .ancho = 20,
                 .largoMaximo = 20,
                 .opciones = {}},
                {.campo = QStringLiteral("ROL_CLAVE_ART_ID"),
                 .titulo = QStringLiteral("Rol"),
                 .tipo = Columna::Tipo::Busqueda,
                 .ancho = 30,
                 .opciones = {}}})
    , m_impuestos({{.campo = QStringLiteral("IMPUESTO_ID"),
                    .titulo = QStringLiteral("Impuesto"),
                    .tipo = Columna::Tipo::Busqueda,
                    .ancho = 30,
                    .opciones = {}}})
{
    // Each grid's post goes through this object's checks, which also write the row in trTrans; a
    // hook returns false to refuse the row.
    m_claves.antesDePost = [this](Registro &r, bool nuevo) { return AntesDePostClave(r, nuevo); };
    // A key or a tax another workstation changed or removed since the grid read it is not
    // deleted on what the grid shows.
    m_claves.alBorrar = [this](const Registro &r) {
        return catalogos::BorrarFilaLista(trTrans, tablaClaves(), r.value(tablaClaves().campoId),
                                          m_clavesLeidas);
    };
    m_impuestos.antesDePost = [this](Registro &r, bool nuevo) {
        return AntesDePostImpuesto(r, nuevo);
    };
    m_impuestos.alBorrar = [this](const Registro &r) {
        return catalogos::BorrarFilaLista(trTrans, tablaImpuestos(),
                                          r.value(tablaImpuestos().campoId), m_impuestosLeidos);
    };
}

Articulo::~Articulo() = default;

bool Articulo::CargarArticulo()
{
    return catalogos::mostrandoErrores([this] {
        // A transaction left open by an earlier load is rolled back first, dropping its unsaved
        // changes.
        if (trTrans.active())
            trTrans.rollback();
        trTrans.start();
        // Hidden lines are left out of the line list; roles and taxes list every row.
        Query lineas(trTrans,
                     QStringLiteral("SELECT LINEA_ARTICULO_ID, NOMBRE\nFROM LINEAS_ARTICULOS\n"
                                    "WHERE OCULTO <> 'S'\nORDER BY NOMBRE"));
        lineas.execute();
        m_lineas = catalogos::leerOpciones(lineas);
        Query roles(trTrans,
                    QStringLiteral("SELECT ROL_CLAVE_ART_ID, NOMBRE\nFROM ROLES_CLAVES_ARTICULOS\n"
                                   "ORDER BY NOMBRE"));
        roles.execute();
        m_roles = catalogos::leerOpciones(roles);
        Query impuestos(
            trTrans, QStringLiteral("SELECT IMPUESTO_ID, NOMBRE\nFROM IMPUESTOS\nORDER BY NOMBRE"));
        impuestos.execute();
        m_listaImpuestos = catalogos::leerOpciones(impuestos);
        // The search columns get their options before the grids load their rows.
        m_claves.setOpciones(QStringLiteral("ROL_CLAVE_ART_ID"), m_roles);
        m_impuestos.setOpciones(QStringLiteral("IMPUESTO_ID"), m_listaImpuestos);

        LeerArticulo();
        // m_tieneFila tracks whether the row is in the table now and so picks insert or update;
        // m_existente keeps whether it was there when loaded.
        m_tieneFila = !m_registro.isEmpty();
        m_existente = m_tieneFila;
        // The line list stays on the article's line, or on its first row.
        m_lineaActual = campo(QStringLiteral("LINEA_ARTICULO_ID")).asInt();
        if (m_lineaActual <= 0 && !m_lineas.isEmpty())
            m_lineaActual = m_lineas.first().id;

        // The inner join leaves out any key whose role row is missing. For an ArticuloId with no
        // article, no rows match and the grids start empty.
        Query claves(
            trTrans,
            QStringLiteral(
                "SELECT A.*, B.NOMBRE ROL\nFROM CLAVES_ARTICULOS A\n"
                "INNER JOIN ROLES_CLAVES_ARTICULOS B ON (A.ROL_CLAVE_ART_ID = B.ROL_CLAVE_ART_ID)\n"
                "WHERE A.ARTICULO_ID = :ARTICULO_ID"));
        claves.bind(QStringLiteral("ARTICULO_ID"), ArticuloId).execute();
        m_claves.cargar(claves);
        // The rows as read are remembered so that later writes and deletes can be checked against
        // the table.
        m_clavesLeidas.Recordar(m_claves, tablaClaves());
        Query imptos(trTrans,
                     QStringLiteral("SELECT A.*, B.NOMBRE\nFROM IMPUESTOS_ARTICULOS A\n"
                                    "INNER JOIN IMPUESTOS B ON (A.IMPUESTO_ID = B.IMPUESTO_ID)\n"
                                    "WHERE A.ARTICULO_ID = :ARTICULO_ID"));
        imptos.bind(QStringLiteral("ARTICULO_ID"), ArticuloId).execute();
        m_impuestos.cargar(imptos);
        m_impuestosLeidos.Recordar(m_impuestos, tablaImpuestos());
        m_claves.permitir(true, true, true);
        m_impuestos.permitir(true, true, true);
        return true;
    });
}

// Column names are upper-cased so the record's keys match the names that ponerCampo and the
// statements use. With no row, m_registro and m_leido stay empty, which CargarArticulo takes as a
// new article.
void Articulo::LeerArticulo()
{
    Query q(trTrans,
            QStringLiteral(
                "SELECT A.*, B.NOMBRE LINEA\nFROM ARTICULOS A\n"
                "LEFT JOIN LINEAS_ARTICULOS B ON (A.LINEA_ARTICULO_ID = B.LINEA_ARTICULO_ID)\n"
                "WHERE ARTICULO_ID = :ARTICULO_ID"));
    q.bind(QStringLiteral("ARTICULO_ID"), ArticuloId).execute();
    m_registro.clear();
    m_leido.clear();
    if (q.eof())
        return;
    const QStringList nombres = q.fieldNames();
    for (int i = 0; i < nombres.size(); ++i)
        m_registro.insert(nombres.at(i).toUpper(), q.field(i));
    // m_leido is the snapshot ArticuloVigente compares with; the joined LINEA is in it but is
    // never compared, since the reread selects ARTICULOS columns only.
    m_leido = m_registro;
}

bool Articulo::ArticuloVigente()
{
    // Held from here until the window saves or leaves: another workstation's change of the
    // article fails at once. The whole row is written back, so one it committed since this
    // window read the article refuses the post rather than being written over; the host
    // stamps every change, so any column changed elsewhere shows.
    Query q(trTrans, kReleerArticulo);
    q.bind(QStringLiteral("ARTICULO_ID"), campo(QStringLiteral("ARTICULO_ID"))).execute();
    // A row deleted elsewhere counts as changed.
    if (q.eof())
        return false;
    const QStringList nombres = q.fieldNames();
    for (int i = 0; i < nombres.size(); ++i) {
        // Checked column by column against the snapshot; the first difference refuses.
        if (!(q.field(i) == m_leido.value(nombres.at(i).toUpper())))
            return false;
    }
    return true;
}

// The name is upper-cased, so a field set in any case replaces the one LeerArticulo read.
void Articulo::ponerCampo(const QString &nombre, const Value &valor)
{
    m_registro.insert(nombre.toUpper(), valor);
}

// Both the id and the shown LINEA name are kept in the record; the id is stored through idONulo.
void Articulo::ElegirLinea(int lineaArticuloId)
{
    m_lineaActual = lineaArticuloId;
    ponerCampo(QStringLiteral("LINEA_ARTICULO_ID"), catalogos::idONulo(lineaArticuloId));
    ponerCampo(QStringLiteral("LINEA"), catalogos::nombreDe(m_lineas, lineaArticuloId));
}

// The purchase unit follows the sale unit only when text was entered; clearing the sale unit
// leaves the purchase unit as it was.
void Articulo::SalirUnidadMedida(const QString &texto)
{
    ponerCampo(QStringLiteral("UNIDAD_VENTA"), catalogos::textoONulo(texto));
    if (!texto.isEmpty())
        ponerCampo(QStringLiteral("UNIDAD_COMPRA"), texto);
}

// An empty name is refused before any database work. This runs each time the name is left, and
// again from GuardarArticulo, so only the first call for a new article sets its id and defaults;
// later calls change the name and post again.
bool Articulo::SalirNombre(const QString &texto)
{
    if (texto.isEmpty()) {
        dialogs().information(kNombreIncorrecto);
        return false;
    }
    return catalogos::mostrandoErrores([&] {
        // An id of 0 or less in the record marks an article not yet written.
        if (campo(QStringLiteral("ARTICULO_ID")).asInt() <= 0) {
            const int id = catalogos::NuevoCatalogoId(trTrans);
            ponerCampo(QStringLiteral("ARTICULO_ID"), id);
            // ArticuloId is kept equal to the record's id, since the detail rows and the reads use
            // ArticuloId.
            ArticuloId = id;
            if (m_lineaActual > 0)
                ponerCampo(QStringLiteral("LINEA_ARTICULO_ID"), m_lineaActual);
            // Only the insert writes this column, so it is set here, for a new article only.
            ponerCampo(QStringLiteral("FACTOR_RED_PRECIO_CON_IMPTO"), 0);
            // A new article is active: an article without a status is never offered by the
            // module's own searches (they show "A" and "V" only).
            ponerCampo(QStringLiteral("ESTATUS"), QStringLiteral("A"));
        }
        ponerCampo(QStringLiteral("NOMBRE"), texto);
        return PostArticulo();
    });
}

// The checks run in order. First, only when the row exists, that nothing changed it elsewhere;
// then that no other article has the name. Only then is the row inserted or updated and the
// savepoint released.
bool Articulo::PostArticulo()
{
    // The window's transaction stays open while the user reads a refusal: the article's row
    // the step re-read is let go first, so other workstations write it meanwhile.
    Savepoint paso(trTrans, QStringLiteral("POST_ARTICULO"));
    const auto rechazar = [&paso](const QString &mensaje) {
        paso.rollback();
        dialogs().information(mensaje);
        return false;
    };
    // A new article has no stored row to compare, so the check is skipped.
    if (m_tieneFila && !ArticuloVigente())
        return rechazar(kMensajeModificado);
    // The id condition keeps the article's own row from counting as a duplicate: renaming article
    // 7 to a name only article 7 holds passes, while a name held by article 9 is refused.
    Query repetido(trTrans, QStringLiteral("SELECT ARTICULO_ID FROM ARTICULOS WHERE ARTICULO_ID <> "
                                           ":ARTICULO_ID AND NOMBRE = :NOMBRE"));
    repetido.bind(QStringLiteral("ARTICULO_ID"), campo(QStringLiteral("ARTICULO_ID")))
        .bind(QStringLiteral("NOMBRE"), campo(QStringLiteral("NOMBRE")))
        .execute();
    if (!repetido.eof()) {
        repetido.close();
        return rechazar(kNombreAsignado);
    }
    // Insert the first time, update on every later post.
    Query escribir(trTrans, m_tieneFila ? kUpdateArticulo : kInsertArticulo);
    bindRegistro(escribir, m_registro);
    escribir.execute();
    paso.release();
    // From here the row exists, so later posts update and run ArticuloVigente. The reread below
    // also refreshes m_leido, so the next comparison is with the row just written.
    m_tieneFila = true;
    // What the host filled in (defaults, triggers) is what the controls show next.
    LeerArticulo();
    return true;
}

// A new row gets its id before the article check, so a row refused here keeps the id it drew and
// reuses it on the next post, since only ids of 0 or less are replaced.
bool Articulo::PrepararDetalle(Registro &registro, bool nuevo, const QString &campoId)
{
    if (nuevo && registro.value(campoId).asInt() <= 0)
        registro.insert(campoId, catalogos::NuevoCatalogoId(trTrans));
    // A key or a tax belongs to an article that exists: the article row is written when its
    // name is left, before the grids can be reached.
    if (ArticuloId <= 0 || !m_tieneFila) {
        dialogs().information(kNombreIncorrecto);
        return false;
    }
    // Ties the row to the current article, overwriting any ARTICULO_ID it held.
    registro.insert(QStringLiteral("ARTICULO_ID"), ArticuloId);
    return true;
}

bool Articulo::AntesDePostClave(Registro &registro, bool nuevo)
{
    if (!PrepararDetalle(registro, nuevo, QStringLiteral("CLAVE_ARTICULO_ID")))
        return false;
    // The key passes through textoONulo before the duplicate check compares it.
    registro.insert(
        QStringLiteral("CLAVE_ARTICULO"),
        catalogos::textoONulo(registro.value(QStringLiteral("CLAVE_ARTICULO")).asString()));
    // A role is required; an id of 0 or less counts as none.
    if (registro.value(QStringLiteral("ROL_CLAVE_ART_ID")).asInt() <= 0) {
        dialogs().information(kIndiqueRol);
        return false;
    }
    // Duplicates are checked across all articles' keys, not only this one's; the id condition lets
    // a re-posted row keep its own key.
    Query repetida(trTrans, QStringLiteral("SELECT CLAVE_ARTICULO_ID FROM CLAVES_ARTICULOS WHERE "
                                           "CLAVE_ARTICULO_ID <> :CLAVE_ARTICULO_ID AND "
                                           "CLAVE_ARTICULO = :CLAVE_ARTICULO"));
    repetida
        .bind(QStringLiteral("CLAVE_ARTICULO_ID"),
              registro.value(QStringLiteral("CLAVE_ARTICULO_ID")))
        .bind(QStringLiteral("CLAVE_ARTICULO"), registro.value(QStringLiteral("CLAVE_ARTICULO")))
        .execute();
    if (!repetida.eof()) {
        dialogs().information(kClaveAsignada);
        return false;
    }
    // The write happens in trTrans with the remembered rows; it becomes permanent only when
    // GuardarArticulo commits.
    return catalogos::EscribirFilaLista(trTrans, tablaClaves(), nuevo, registro, m_clavesLeidas);
}

bool Articulo::AntesDePostImpuesto(Registro &registro, bool nuevo)
{
    if (!PrepararDetalle(registro, nuevo, QStringLiteral("IMPUESTO_ART_ID")))
        return false;
    // A tax is required; an id of 0 or less counts as none.
    if (registro.value(QStringLiteral("IMPUESTO_ID")).asInt() <= 0) {
        dialogs().information(kIndiqueImpuesto);
        return false;
    }
    return catalogos::EscribirFilaLista(trTrans, tablaImpuestos(), nuevo, registro,
                                        m_impuestosLeidos);
}

// Saving runs in order: the name rules and the header post, then each grid's pending row, then at
// least one tax row, and only then the commit. A refusal at any step leaves trTrans open, so the
// user can correct and save again.
bool Articulo::GuardarArticulo(const QString &nombre)
{
    if (nombre.isEmpty()) {
        dialogs().information(kNombreIncorrecto);
        return false;
    }
    // "Guardar" does not take the focus from the name, so its rules run here as well.
    if (!SalirNombre(nombre))
        return false;
    // The key grid posts first; if it refuses, the tax grid's pending row is not posted.
    if (!m_claves.post() || !m_impuestos.post())
        return false;
    // Counted after the post, so a tax row just entered counts.
    if (m_impuestos.filas() == 0) {
        dialogs().information(kSinImpuestos);
        return false;
    }
    return catalogos::mostrandoErrores([this] {
        trTrans.commit();
        return true;
    });
}

// Pending grid edits are dropped before the rollback. The grids and records are emptied after it
// even when the rollback fails, which is only reported.
void Articulo::CancelarArticulo()
{
    m_claves.cancelar();
    m_impuestos.cancelar();
    if (trTrans.active()) {
        try {
            trTrans.rollback();
        } catch (const DbError &e) {
            avisarError(e);
        }
    }
    m_claves.vaciar();
    m_impuestos.vaciar();
    m_registro.clear();
    m_leido.clear();
    m_tieneFila = false;
    m_existente = false;
}

void Articulo::MostrarUltimaClave(const QString &clave)
{
    // Both searches pass an empty key when none was found.
    if (clave.isEmpty())
        dialogs().information(kSinClaveNumerica);
    else
        dialogs().information(kUltimaClave + clave);
}

void Articulo::UltimaClaveNumerica()
{
    // Searches every article's keys; FIRST 1 with kOrdenNumerico gives the largest number. Among
    // '9', '10' and '0012', the trimmed lengths 1, 2 and 2 put '10' and '0012' first, then '12'
    // sorts above '10', so '0012' is shown as stored.
    catalogos::mostrandoErrores([this] {
        Query q(trTrans,
                QStringLiteral("SELECT FIRST 1 CLAVE_ARTICULO FROM CLAVES_ARTICULOS\nWHERE ") +
                    condicionesNumericas() + kOrdenNumerico);
        q.execute();
        MostrarUltimaClave(q.eof() ? QString()
                                   : q.field(QStringLiteral("CLAVE_ARTICULO")).asString());
        return true;
    });
}

void Articulo::UltimaClaveNumericaLinea()
{
    // Reads the line from the record, which ElegirLinea sets, so a line chosen but not yet posted
    // still counts.
    const int linea = campo(QStringLiteral("LINEA_ARTICULO_ID")).asInt();
    if (linea <= 0) {
        dialogs().information(kIndiqueLinea);
        return;
    }
    catalogos::mostrandoErrores([&] {
        Query q(trTrans,
                QStringLiteral("SELECT FIRST 1 CLAVE_ARTICULO FROM CLAVES_ARTICULOS A\n"
                               "INNER JOIN ARTICULOS B ON (A.ARTICULO_ID = B.ARTICULO_ID)\n"
                               "WHERE B.LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID AND ") +
                    condicionesNumericas() + kOrdenNumerico);
        // Only keys of articles on that line are searched, with the same numeric conditions and
        // order.
        q.bind(QStringLiteral("LINEA_ARTICULO_ID"), linea).execute();
        MostrarUltimaClave(q.eof() ? QString()
                                   : q.field(QStringLiteral("CLAVE_ARTICULO")).asString());
        return true;
    });
}

} // namespace rq::busquedas

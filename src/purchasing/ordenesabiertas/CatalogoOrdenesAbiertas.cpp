/*
 * Drives the "Órdenes abiertas" window's logic over two transactions on the same database. trTrans
 * carries the list, its look-ups, new ids, uniqueness reads and the row writes. trEnc carries the
 * general settings row (the two switches) and the copy of those switches into every open order. A
 * load restarts both transactions. "Modificar" unlocks the list, and each stored or deleted row is
 * re-read under lock and compared with the copy kept in m_leidas. A switch goes through
 * ReglaSwitch twice: once when pressed, and again against the locked fresh row when released.
 * Closing either copies and commits the switches (Cerrar) or rolls everything back (Descartar).
 */
#include "purchasing/ordenesabiertas/CatalogoOrdenesAbiertas.h"

#include "common/host/ProveedoresHost.h"
#include "common/host/ServiciosHost.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

namespace rq::ordenesabiertas {

using catalogos::Registro;

const QString CatalogoOrdenesAbiertas::kSinClaveAdministrador = QStringLiteral(
    "Para cambiar las autorizaciones de órdenes abiertas necesita tener derechos de "
    "administrador.");
const QString CatalogoOrdenesAbiertas::kNoModificarAutorizado =
    QStringLiteral("No es posible modificar hasta que desautorice el documento.");
const QString CatalogoOrdenesAbiertas::kFaltaFolio = QStringLiteral("Debe indicar el folio.");
const QString CatalogoOrdenesAbiertas::kFaltaProveedor =
    QStringLiteral("Debe indicar el proveedor.");
const QString CatalogoOrdenesAbiertas::kFaltaArticulo = QStringLiteral("Debe indicar el artículo.");
const QString CatalogoOrdenesAbiertas::kFolioExiste = QStringLiteral("El folio ya existe.");
const QString CatalogoOrdenesAbiertas::kParExiste =
    QStringLiteral("La combinación de proveedor - artículo ya existe.");
const QString CatalogoOrdenesAbiertas::kEliminarFueraDeEdicion =
    QStringLiteral("Para eliminar un reglón debe estar en modo de edición.");
const QString CatalogoOrdenesAbiertas::kPreguntaEliminar =
    QStringLiteral("¿Desea eliminar permanentemente esta orden abierta?");
const QString CatalogoOrdenesAbiertas::kGuardeAntes =
    QStringLiteral("Guarde el documento antes de continuar.");
const QString CatalogoOrdenesAbiertas::kQuitarDetalleConPresupuesto = QStringLiteral(
    "No se puede quitar la autorización a nivel detalle, si tiene autorización de presupuesto.");
const QString CatalogoOrdenesAbiertas::kPresupuestoSinDetalle = QStringLiteral(
    "No es posible activar la autorización de presupuesto si la autorización a nivel detalle "
    "está desactivada.");
const QString CatalogoOrdenesAbiertas::kCerrarSinAutorizaciones = QStringLiteral(
    "Las autorizaciones no se guardaron.\r¿Desea cerrar sin guardar el cambio de las "
    "autorizaciones? Con \"No\" la ventana sigue abierta para intentarlo de nuevo.");
const QString CatalogoOrdenesAbiertas::kAutorizacionesNoGuardadas =
    QStringLiteral("El cambio de las autorizaciones no se guardó.");

namespace {

// Field names shared by the column definitions, the record reads, the id bookkeeping and
// SigueIgual.
const QString kOrdenAbiertaId = QStringLiteral("ORDEN_ABIERTA_ID");
const QString kFolio = QStringLiteral("FOLIO");
const QString kProveedorId = QStringLiteral("PROVEEDOR_ID");
const QString kArticuloId = QStringLiteral("ARTICULO_ID");

// The unique indexes of the table, named in the server's refusal when another workstation
// stored the same folio or pair first.
const QString kIndiceFolioOrdenesAbiertas = QStringLiteral("QZRQ_ORDENES_ABIERTAS_UK_FOLIO");

// The list's three editable columns. The folio accepts at most 9 characters in a 12-wide column.
QList<catalogos::Columna> columnasOrdenesAbiertas()
{
    catalogos::Columna folio;
    folio.campo = kFolio;
    folio.titulo = QStringLiteral("Folio");
    folio.ancho = 12;
    folio.largoMaximo = 9;
    catalogos::Columna proveedor;
    proveedor.campo = kProveedorId;
    proveedor.titulo = QStringLiteral("Proveedor");
    proveedor.tipo = catalogos::Columna::Tipo::Busqueda;
    proveedor.ancho = 40;
    // Copying the provider column gives the article the same look-up type and width; only the
    // field and title change.
    catalogos::Columna articulo = proveedor;
    articulo.campo = kArticuloId;
    articulo.titulo = QStringLiteral("Artículo");
    return {folio, proveedor, articulo};
}

// Runs a two-column query (id, name) and turns its rows into look-up options.
QList<catalogos::Opcion> opcionesDe(Transaction &tr, const QString &sql)
{
    Query q(tr, sql);
    q.execute();
    return catalogos::leerOpciones(q);
}

// Name of the general row's flag column for each switch, shared by marcada.
const char *columnaBandera(Autorizacion cual)
{
    return cual == Autorizacion::Detalle ? "AUT_NIVEL_DET" : "AUT_NIVEL_DET_PRES";
}

} // namespace

// Checks run in a fixed order, and the first failure wins. For example, a user without the
// administrator key gets kSinClaveAdministrador even while the list is in edit mode. The "only the
// one who authorised" test covers both switches, and SYSDBA skips it. For example, if the detail
// switch was authorised by another user name, this user is refused on either switch, and the
// presupuesto message ends with a period. Presupuesto is refused only when both flags are off, so
// turning presupuesto off while detalle is off passes.
QString ReglaSwitch(Autorizacion cual, const EstadoSwitches &estado,
                    const UsuarioSwitches &usuario)
{
    if (!usuario.claveAdministrador)
        return CatalogoOrdenesAbiertas::kSinClaveAdministrador;
    if (estado.enEdicion)
        return CatalogoOrdenesAbiertas::kGuardeAntes;
    if (!usuario.sysdba && !estado.autorizoDetalle.isEmpty() &&
        estado.autorizoDetalle != usuario.nombre) {
        QString mensaje = QStringLiteral("El usuario ") + usuario.nombre +
                          QStringLiteral(" no puede quitar la autorización");
        if (cual == Autorizacion::Presupuesto)
            mensaje += u'.';
        return mensaje;
    }
    if (cual == Autorizacion::Detalle && estado.detalle && estado.presupuesto)
        return CatalogoOrdenesAbiertas::kQuitarDetalleConPresupuesto;
    if (cual == Autorizacion::Presupuesto && !estado.detalle && !estado.presupuesto)
        return CatalogoOrdenesAbiertas::kPresupuestoSinDetalle;
    return {};
}

// Both transactions are bound to the module's database. The editable table's post and delete hooks
// call back into this object, so it must outlive m_tabla's use.
CatalogoOrdenesAbiertas::CatalogoOrdenesAbiertas(Modulo &modulo)
    : m_modulo(modulo)
    , trTrans(modulo.IBDatabase1)
    , trEnc(modulo.IBDatabase1)
    , m_tabla(columnasOrdenesAbiertas())
{
    m_tabla.antesDePost = [this](Registro &r, bool nuevo) { return AntesDePost(r, nuevo); };
    m_tabla.alBorrar = [this](const Registro &r) { return Borrar(r); };
}

bool CatalogoOrdenesAbiertas::CargarOrdenesAbiertas()
{
    // The rows are loaded first into a variable so that the switches are still read when the list
    // fails; the && would otherwise skip one of them.
    const bool filas = CargarFilas();
    return CargarAutorizacionesGenerales() && filas;
}

bool CatalogoOrdenesAbiertas::CargarFilas()
{
    // Each load leaves the list read-only, so "Modificar" must be pressed again to edit.
    m_abierto = true;
    m_enEdicion = false;
    m_tabla.permitir(false, false, false);
    return catalogos::mostrandoErrores([&] {
        // A new transaction drops any row locks and unsaved writes left from the previous load.
        if (trTrans.active())
            trTrans.rollback();
        trTrans.start();
        QList<catalogos::Opcion> proveedores;
        for (const auto &[id, nombre] : ProveedoresHost(trTrans).Nombres())
            proveedores.append({id, nombre});
        // The options are set before the rows load, so the id columns can show names.
        m_tabla.setOpciones(kProveedorId, proveedores);
        m_tabla.setOpciones(kArticuloId,
                            opcionesDe(trTrans, QStringLiteral("SELECT ARTICULO_ID, NOMBRE FROM "
                                                               "ARTICULOS ORDER BY NOMBRE")));
        TablaOrdenesAbiertas tabla(trTrans);
        m_tabla.cargar(tabla.AbrirOrdenes());
        // Snapshot taken right after reading: later posts and deletes compare against it.
        RecordarLeidas();
        return true;
    });
}

bool CatalogoOrdenesAbiertas::CargarAutorizacionesGenerales()
{
    // Cleared first, so that after a failed read marcada() reports both switches off and
    // autorizo() is empty.
    m_general.reset();
    return catalogos::mostrandoErrores([&] {
        if (trEnc.active())
            trEnc.rollback();
        trEnc.start();
        m_general = TablaOrdenesAbiertas(trEnc).General();
        return true;
    });
}

// Keyed by ORDEN_ABIERTA_ID, holding each row as read; AntesDePost replaces an entry after each
// write.
void CatalogoOrdenesAbiertas::RecordarLeidas()
{
    m_leidas.clear();
    for (int i = 0; i < m_tabla.filas(); ++i)
        m_leidas.insert(m_tabla.valor(i, kOrdenAbiertaId).asInt(), m_tabla.registro(i));
}

bool CatalogoOrdenesAbiertas::Modificar()
{
    // While the detail switch is on, rows cannot be edited; with no general row loaded, marcada is
    // false and editing is allowed.
    if (marcada(Autorizacion::Detalle)) {
        dialogs().information(kNoModificarAutorizado);
        return false;
    }
    m_enEdicion = true;
    m_tabla.permitir(true, true, true);
    return true;
}

bool CatalogoOrdenesAbiertas::marcada(Autorizacion cual) const
{
    // Only the exact value "S" counts as on; "N", null or a missing general row all read as off.
    return m_general &&
           (*m_general)[QString::fromLatin1(columnaBandera(cual))].asString() == QLatin1String("S");
}

QString CatalogoOrdenesAbiertas::autorizo(Autorizacion cual) const
{
    if (!m_general)
        return {};
    return (*m_general)[cual == Autorizacion::Detalle ? QStringLiteral("USUARIO_AUTORIZO_DET")
                                                       : QStringLiteral("USUARIO_AUTORIZO_PRES")]
        .asString();
}

QDateTime CatalogoOrdenesAbiertas::momento(Autorizacion cual) const
{
    if (!m_general)
        return {};
    return (*m_general)[cual == Autorizacion::Detalle ? QStringLiteral("FECHA_HORA_AUT_DET")
                                                       : QStringLiteral("FECHA_HORA_AUT_PRES")]
        .asDateTime();
}

UsuarioSwitches CatalogoOrdenesAbiertas::usuario()
{
    UsuarioSwitches u;
    // Upper-cased so that the SYSDBA test and the comparison with USUARIO_AUTORIZO_DET do not
    // depend on how the login was typed.
    u.nombre = m_modulo.usuarioNombre().toUpper();
    u.sysdba = u.nombre == QLatin1String("SYSDBA");
    u.claveAdministrador =
        m_modulo.TienePermiso(QString::fromLatin1(permisos::kAdministrador)) >= 1;
    return u;
}

EstadoSwitches CatalogoOrdenesAbiertas::estado(const std::optional<Row> &general) const
{
    // Without a general row, every flag is off and autorizoDetalle stays empty, which ReglaSwitch
    // treats as nobody having authorised.
    EstadoSwitches e;
    e.enEdicion = m_enEdicion;
    if (general) {
        e.detalle = (*general)[QStringLiteral("AUT_NIVEL_DET")].asString() == QLatin1String("S");
        e.presupuesto =
            (*general)[QStringLiteral("AUT_NIVEL_DET_PRES")].asString() == QLatin1String("S");
        e.autorizoDetalle = (*general)[QStringLiteral("USUARIO_AUTORIZO_DET")].asString();
    }
    return e;
}

QString CatalogoOrdenesAbiertas::PuedeCambiar(Autorizacion cual)
{
    QString mensaje;
    catalogos::mostrandoErrores([&] {
        // Tested on the switches as last read by this window; Cambiar repeats the test on a locked
        // fresh read.
        mensaje = ReglaSwitch(cual, estado(m_general), usuario());
        return true;
    });
    return mensaje;
}

bool CatalogoOrdenesAbiertas::Cambiar(Autorizacion cual, bool marcar)
{
    const bool hecho = catalogos::mostrandoErrores([&] {
        const UsuarioSwitches quien = usuario();
        // A savepoint lets each refusal undo only this step, without discarding earlier switch
        // changes still pending in trEnc.
        Savepoint sp(trEnc, QStringLiteral("SWITCH_OA"));
        TablaOrdenesAbiertas tabla(trEnc);
        // Another workstation may have changed the switches since this window read them: the
        // test runs again on the row held now.
        const std::optional<Row> fresca = tabla.General(true);
        const EstadoSwitches e = estado(fresca);
        const bool antes = cual == Autorizacion::Detalle ? e.detalle : e.presupuesto;
        // The window's boxes were drawn from m_general. If the locked row differs in either flag,
        // the user decided on stale data and is told to reload.
        if (antes != marcada(cual) || e.detalle != marcada(Autorizacion::Detalle) ||
            e.presupuesto != marcada(Autorizacion::Presupuesto)) {
            sp.rollback();
            dialogs().information(kMensajeModificado);
            return false;
        }
        if (const QString mensaje = ReglaSwitch(cual, e, quien); !mensaje.isEmpty()) {
            sp.rollback();
            dialogs().information(mensaje);
            return false;
        }
        try {
            // Stamped with the server's clock, not the workstation's.
            tabla.PonerAutorizacion(cual, marcar, quien.nombre,
                                    catalogos::FechaHoraServidor(trEnc));
        } catch (const DbError &e) {
            // The first switch of a company creates the general row: another workstation that
            // created it at the same moment holds it (or has just stored it), which is a lock
            // conflict to the user, not a key to correct.
            if (!e.isUniqueViolation())
                throw;
            sp.rollback();
            dialogs().error(kMensajeBloqueo);
            return false;
        }
        // Nothing is committed here: the change waits in trEnc until Cerrar or
        // CopiarAutorizacionesOrdenes.
        sp.release();
        // Re-read without lock so that the boxes, autorizo() and momento() show the values just
        // written.
        m_general = tabla.General();
        return true;
    });
    if (!hecho) {
        // Whatever the failure left, the boxes show the row as stored in this transaction.
        catalogos::mostrandoErrores([&] {
            m_general = TablaOrdenesAbiertas(trEnc).General();
            return true;
        });
    }
    return hecho;
}

bool CatalogoOrdenesAbiertas::SigueIgual(const Row &fresca, int id) const
{
    // Fields compare as text, and null equals only null. A null USUARIO_ULT_MODIF against an empty
    // string therefore counts as changed.
    const Registro leida = m_leidas.value(id);
    for (const QString &campo : {kFolio, kProveedorId, kArticuloId,
                                 QStringLiteral("USUARIO_ULT_MODIF"),
                                 QStringLiteral("FECHA_HORA_ULT_MODIF")}) {
        const Value a = fresca[campo];
        const Value b = leida.value(campo);
        if (a.isNull() != b.isNull() || (!a.isNull() && a.asString() != b.asString()))
            return false;
    }
    return true;
}

bool CatalogoOrdenesAbiertas::AntesDePost(Registro &registro, bool nuevo)
{
    TablaOrdenesAbiertas tabla(trTrans);
    // A new row has no id yet. The id is written into the record before validation, so a refused
    // post retried later reuses it instead of drawing another.
    int id = registro.value(kOrdenAbiertaId).asInt();
    if (id <= 0) {
        id = catalogos::NuevoDoctoId(trTrans);
        // Id 1 is the general row's.
        if (id == kIdGeneral)
            id = catalogos::NuevoDoctoId(trTrans);
        registro.insert(kOrdenAbiertaId, id);
    }
    // The trimmed folio is both the one checked and the one written, so "  A1 " is stored as "A1".
    const QString folio = registro.value(kFolio).asString().trimmed();
    const int proveedorId = registro.value(kProveedorId).asInt();
    const int articuloId = registro.value(kArticuloId).asInt();
    if (folio.isEmpty()) {
        dialogs().information(kFaltaFolio);
        return false;
    }
    if (proveedorId <= 0) {
        dialogs().information(kFaltaProveedor);
        return false;
    }
    if (articuloId <= 0) {
        dialogs().information(kFaltaArticulo);
        return false;
    }
    // Both duplicate tests exclude the row's own id, so re-saving a row with its unchanged folio
    // or pair passes.
    if (tabla.FolioRepetido(folio, id)) {
        dialogs().information(kFolioExiste);
        return false;
    }
    if (tabla.ParRepetido(proveedorId, articuloId, id)) {
        dialogs().information(kParExiste);
        return false;
    }
    // The same upper-cased name and server time go into the creation and modification stamps.
    const QString quien = m_modulo.usuarioNombre().toUpper();
    const QDateTime ahora = catalogos::FechaHoraServidor(trTrans);
    try {
        // The catalogue's transaction stays open while the user reads a refusal: the row the
        // step re-read is let go first, as it is when the write fails.
        Savepoint paso(trTrans, QStringLiteral("POST_ORDEN_ABIERTA"));
        if (nuevo) {
            tabla.Insertar(id, folio, proveedorId, articuloId, quien, ahora);
        } else {
            // Locks the row and checks that nobody changed it since it was read. A row deleted
            // elsewhere also counts as modified.
            const std::optional<Row> fresca = tabla.OrdenConBloqueo(id);
            if (!fresca || !SigueIgual(*fresca, id)) {
                paso.rollback();
                dialogs().information(kMensajeModificado);
                return false;
            }
            tabla.Actualizar(id, folio, proveedorId, articuloId, quien, ahora);
        }
        paso.release();
    } catch (const DbError &e) {
        // Another workstation stored the same folio or pair first: the unique indexes refuse
        // it with the rule's own message.
        if (!e.isUniqueViolation())
            throw;
        // The folio index is named in the server's message; any other unique violation is reported
        // as the provider-article pair.
        dialogs().information(e.message().contains(kIndiceFolioOrdenesAbiertas,
                                                   Qt::CaseInsensitive)
                                  ? kFolioExiste
                                  : kParExiste);
        return false;
    }
    // The stamps as the server stored them: what the next write compares with.
    if (const std::optional<Row> escrita = tabla.OrdenConBloqueo(id)) {
        for (const char *campo : {"FOLIO", "USUARIO_CREADOR", "FECHA_HORA_CREACION",
                                  "USUARIO_ULT_MODIF", "FECHA_HORA_ULT_MODIF"})
            registro.insert(QString::fromLatin1(campo), (*escrita)[QString::fromLatin1(campo)]);
    }
    // Later posts and deletes of this row now compare with what was just written.
    m_leidas.insert(id, registro);
    return true;
}

bool CatalogoOrdenesAbiertas::Borrar(const Registro &registro)
{
    // Runs as m_tabla's delete hook. The commit is left to Eliminar.
    const int id = registro.value(kOrdenAbiertaId).asInt();
    TablaOrdenesAbiertas tabla(trTrans);
    Savepoint paso(trTrans, QStringLiteral("BORRAR_ORDEN_ABIERTA"));
    const std::optional<Row> fresca = tabla.OrdenConBloqueo(id);
    if (!fresca || !SigueIgual(*fresca, id)) {
        paso.rollback();
        dialogs().information(kMensajeModificado);
        return false;
    }
    tabla.Borrar(id);
    paso.release();
    return true;
}

bool CatalogoOrdenesAbiertas::Eliminar(int fila, const std::function<bool(const QString &)> &confirmar)
{
    if (!m_enEdicion) {
        dialogs().information(kEliminarFueraDeEdicion);
        return false;
    }
    // An out-of-range row or a "No" answer returns false with no message.
    if (fila < 0 || fila >= m_tabla.filas() || !confirmar(kPreguntaEliminar))
        return false;
    if (!m_tabla.borrar(fila))
        return false;
    // Committing here also commits any other row changes already posted in trTrans.
    const bool guardado = catalogos::mostrandoErrores([&] {
        trTrans.commit();
        return true;
    });
    // The reload runs even when the commit failed. It restarts both transactions, including trEnc,
    // and leaves the list read-only.
    CargarOrdenesAbiertas();
    return guardado;
}

bool CatalogoOrdenesAbiertas::GuardarOrdenesAbiertas()
{
    // Outside edit mode nothing can be pending, so this counts as success; edit mode stays on
    // after a save.
    if (!m_enEdicion)
        return true;
    // post() runs AntesDePost; a refused row stops the commit.
    if (!m_tabla.post())
        return false;
    return catalogos::mostrandoErrores([&] {
        if (trTrans.active())
            trTrans.commit();
        return true;
    });
}

bool CatalogoOrdenesAbiertas::CopiarAutorizacionesOrdenes()
{
    // A failed copy leaves the general row's change pending in the settings transaction (the
    // failed statement undoes only itself): nothing is committed of the switches until every
    // open order carries them, and nothing the user chose is dropped.
    return catalogos::mostrandoErrores([&] {
        copiarYGuardarAutorizaciones();
        return true;
    });
}

void CatalogoOrdenesAbiertas::copiarYGuardarAutorizaciones()
{
    // The copy and the commit go in this order: a failed copy throws before the commit, so the
    // general row change stays pending.
    TablaOrdenesAbiertas(trEnc).CopiarAutorizaciones();
    if (trEnc.active())
        trEnc.commit();
}

CatalogoOrdenesAbiertas::ResultadoCierre CatalogoOrdenesAbiertas::Cerrar()
{
    // Unsaved row edits go first: the copy of the switches then meets no row this window
    // still holds.
    m_tabla.cancelar();
    catalogos::mostrandoErrores([&] {
        // Rolling back trTrans releases the row locks that AntesDePost and Borrar took, which the
        // copy's update of every order would otherwise wait on.
        if (trTrans.active())
            trTrans.rollback();
        return true;
    });
    ResultadoCierre r;
    try {
        // Only DbError is caught; any other exception leaves the window state as it is and reaches
        // the caller.
        copiarYGuardarAutorizaciones();
    } catch (const DbError &e) {
        // trEnc stays active with the switches pending, so a later Cerrar can try again or
        // Descartar can drop them.
        r.cerrado = false;
        r.mensaje = mensajeError(e, catalogos::kErrorCatalogo);
        // The row edits are gone as a close discards them; the list shows what is stored.
        CargarFilas();
        return r;
    }
    Terminar();
    return r;
}

void CatalogoOrdenesAbiertas::Descartar()
{
    m_tabla.cancelar();
    catalogos::mostrandoErrores([&] {
        if (trTrans.active())
            trTrans.rollback();
        if (trEnc.active())
            trEnc.rollback();
        return true;
    });
    // Unlike Cerrar, this cannot fail, so the window always ends closed.
    Terminar();
}

// Returns the object to its pre-load state: not open, read-only, no rows, snapshots or switches.
void CatalogoOrdenesAbiertas::Terminar()
{
    m_abierto = false;
    m_enEdicion = false;
    m_tabla.permitir(false, false, false);
    m_tabla.vaciar();
    m_leidas.clear();
    m_general.reset();
}

} // namespace rq::ordenesabiertas

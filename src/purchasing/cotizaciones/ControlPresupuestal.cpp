/*
 * Budget-control grid of a request for quotation. Abrir loads the requisition's lines with their
 * budget accounts and keeps a snapshot of each line as read, together with the accounts a line may
 * take. Account changes post through AntesDePost, which checks the stored line against that
 * snapshot before writing and recalculating balances. tnaClick authorizes or unauthorizes one line
 * inside a savepoint, validar checks a line's account and balance, and the Ajustar methods turn a
 * line's authorization state into what the lines and budget grids may insert, modify and delete.
 * Messages go out through Avisar and questions through Confirmar.
 */
#include "purchasing/cotizaciones/ControlPresupuestal.h"

#include "budget/catalogos/Tablas.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Transaction.h"
#include "platform/dialogs/HeldMessages.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/documentos/Documento.h"
#include "common/errores/MensajeError.h"
#include "common/permisos/ClavesPermiso.h"

namespace rq::cotizaciones {

using catalogos::Registro;

const QString ControlPresupuestal::kSinCuenta = QStringLiteral(
    "Para realizar la validación contra presupuesto es necesario inidicar una cuenta contable.\r");
const QString ControlPresupuestal::kSinCentroCostos = QStringLiteral(
    "La cuenta contable no tiene relación con ningún centro de costos, verifiquela ");
const QString ControlPresupuestal::kSaldoInsuficiente =
    QStringLiteral("El importe de la partida es mayor al saldo de la cuenta contable indicada: ");
const QString ControlPresupuestal::kSinPermisoValidar = QStringLiteral(
    "Necesita tener permisos para validar el importe de la partida contra presupuesto.");
const QString ControlPresupuestal::kDocumentoNoAbierto =
    QStringLiteral("No es posible autorizar un documento cancelado o cerrado. ");
const QString ControlPresupuestal::kSinPermisoRenglon =
    QStringLiteral("Necesita tener permisos para autorizar un renglón.");
const QString ControlPresupuestal::kConOrdenCompra =
    QStringLiteral("No es posible desautorizar un documento que tiene orden de compra.");

namespace {

// Ties grid rows to requisition lines and keys the snapshot in m_leidos.
const QString kLineaId = QStringLiteral("DOCTO_RQ_DET_ID");
// The line's budget authorization flag; "S" means authorized everywhere below.
const QString kFlag = QStringLiteral("VAL_VS_PPTOS");
const QString kSi = QStringLiteral("S");
// What a line shows of its budget account: chosen together, cleared together.
const QStringList kCamposCuenta{QStringLiteral("CUENTA_ID"),
                                QStringLiteral("CENTRO_COSTO_ID"),
                                QStringLiteral("CUENTA_PT"),
                                QStringLiteral("NOMBRE_CUENTA"),
                                QStringLiteral("NOMBRE_CENTRO_COSTOS"),
                                QStringLiteral("NOMBRE_FONDO")};

catalogos::Columna columna(const char *campo, const char *titulo, int ancho,
                           catalogos::Columna::Tipo tipo = catalogos::Columna::Tipo::Texto)
{
    catalogos::Columna c;
    c.campo = QString::fromLatin1(campo);
    // Titles are read as UTF-8 for their accented letters; a '~' in them becomes a line break in
    // headerData.
    c.titulo = QString::fromUtf8(titulo);
    c.ancho = ancho;
    c.tipo = tipo;
    // The account is chosen through the lookup (ElegirCuenta), the flag by its own commands.
    c.soloLectura = true;
    return c;
}

QList<catalogos::Columna> columnasPresupuesto()
{
    return {
        columna("CLAVE_ARTICULO", "Clave", 12),
        columna("NOMBRE_ARTICULO", "Nombre", 14),
        columna("DESCRIPCION_ARTICULO", "Descripción", 14),
        columna("UNIDAD_COMPRA", "U. med.", 4),
        columna("CANTIDAD", "Cantidad", 8),
        columna("PRECIO_UNITARIO", "Precio unit.", 10),
        columna("PRECIO_TOTAL_NETO", "Importe", 12),
        columna("CUENTA_PT", "Número~de cuenta", 14),
        columna("NOMBRE_CENTRO_COSTOS", "Centro de~costos", 14),
        columna("NOMBRE_FONDO", "Fondo", 12),
        columna("VAL_VS_PPTOS", "Autorizado~presupuesto", 4, catalogos::Columna::Tipo::Casilla),
    };
}

// Null equals only null; other values compare by their text, so a number and its text form count
// as equal.
bool iguales(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.asString() == b.asString();
}

} // namespace

// Answers the lines grid's permissions, then the budget grid's, from the first matching case, each
// as insert, modify and delete. For example, with the line authorized and without key 232 the
// lines grid may only insert while the budget grid may only modify. With neither authorized, first
// level on and second off, key 129 alone decides, and without it neither grid allows anything.
EdicionRejillas EdicionArticulos(bool presupuestoAutorizado, bool lineaAutorizada, bool nivel1,
                                 bool nivel2, bool clave232, bool clave129, bool clave233)
{
    const PermisosEdicion todo{true, true, true};
    const PermisosEdicion nada;
    const PermisosEdicion soloInsertar{true, false, false};
    const PermisosEdicion modificar{false, true, false};
    if (presupuestoAutorizado)
        return {nada, nada};
    if (lineaAutorizada)
        return {clave232 ? todo : soloInsertar, modificar};
    if (!nivel1)
        return {todo, modificar};
    if (!nivel2)
        return {clave129 ? todo : nada, clave129 ? modificar : nada};
    return {clave233 ? todo : nada, clave233 ? modificar : nada};
}

EdicionRejillas EdicionPresupuesto(bool presupuestoAutorizado, bool lineaActualAutorizada)
{
    // A budget-authorized line gets default permissions for both grids, the same as `nada` above.
    if (presupuestoAutorizado)
        return {};
    // Otherwise the lines grid may only insert while the current line is authorized, and do
    // everything while it is not; the budget grid may only modify.
    return {lineaActualAutorizada ? PermisosEdicion{true, false, false}
                                  : PermisosEdicion{true, true, true},
            PermisosEdicion{false, true, false}};
}

ControlPresupuestal::ControlPresupuestal(Cotizacion &documento, QObject *parent)
    : TablaEditable(columnasPresupuesto(), parent)
    , m_documento(documento)
{
    // Every post of a row goes through AntesDePost, and its false answer refuses the post.
    antesDePost = [this](Registro &r, bool) { return AntesDePost(r); };
    // Rows are never deleted from this grid.
    alBorrar = [](const Registro &) { return false; };
}

QVariant ControlPresupuestal::data(const QModelIndex &index, int role) const
{
    const int col = index.column();
    // Columns other than quantity, price and amount, and rows past the data, keep the base
    // behaviour.
    if (!index.isValid() || index.row() >= filas() ||
        (col != colCantidad && col != colPrecio && col != colImporte))
        return TablaEditable::data(index, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return TablaEditable::data(index, role);
    const Value v = valor(index.row(), columnas().at(col).campo);
    // A null value shows blank rather than zero.
    if (v.isNull())
        return QString();
    // Prices use the lines' price decimals; quantity and amount always use two.
    return formats::groupedNumber(v.asDecimal(),
                                  col == colPrecio ? m_documento.lineas().decimalesPrecio() : 2);
}

QVariant ControlPresupuestal::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant titulo = TablaEditable::headerData(section, orientation, role);
    // For example, "Número~de cuenta" shows on two lines.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titulo.toString().replace(u'~', u'\n');
    return titulo;
}

Transaction &ControlPresupuestal::tr() const
{
    return m_documento.trTrans();
}

void ControlPresupuestal::avisar(const ResultadoReglaCotizacion &r)
{
    // Nothing happens without an Avisar handler or with an empty message.
    if (Avisar && !r.mensaje.isEmpty())
        Avisar(r);
}

bool ControlPresupuestal::permisoModificar() const
{
    return m_documento.TienePermiso(QString::fromLatin1(permisos::kModificarPartidaPresupuestal));
}

void ControlPresupuestal::Abrir(int doctoRqId)
{
    m_doctoRqId = doctoRqId;
    Query q(tr(), DoctosRqDet::kSelectControlPresupuestal);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    cargar(q);
    q.close();
    // Snapshot of each line as read, keyed by its id; AntesDePost compares the stored line with it
    // before writing.
    m_leidos.clear();
    for (int f = 0; f < filas(); ++f)
        m_leidos.insert(valor(f, kLineaId).asInt(), registro(f));
    // The accounts a line may take, in the order used by ElegirCuenta's index and by IndiceCuenta.
    m_cuentas = rq::presupuesto::catalogos::CuentasCoAfec(tr()).CuentasParaLineas();
    SeguirVentana();
}

void ControlPresupuestal::SeguirVentana()
{
    // Key 342 lets the user change a line's account only while the request itself is being
    // edited ("Modificar" or a new request), like every other control of the window.
    permitir(false, !m_documento.soloLectura() && permisoModificar(), false);
}

void ControlPresupuestal::Cerrar()
{
    vaciar();
    m_leidos.clear();
    m_cuentas.clear();
}

int ControlPresupuestal::FilaDeLinea(int doctoRqDetId) const
{
    return buscar(kLineaId, doctoRqDetId);
}

int ControlPresupuestal::LineaDeFila(int fila) const
{
    // 0 for a row outside the grid.
    return fila >= 0 && fila < filas() ? valor(fila, kLineaId).asInt() : 0;
}

bool ControlPresupuestal::ElegirCuenta(int fila, int indice)
{
    if (fila < 0 || fila >= filas() || indice < 0 || indice >= int(m_cuentas.size()))
        return false;
    const Row &c = m_cuentas[size_t(indice)];
    // All six account fields come from the same account row; the first refused write stops the
    // copy and answers false.
    for (const QString &campo : kCamposCuenta)
        if (!ponerValor(fila, campo, c[campo]))
            return false;
    return true;
}

bool ControlPresupuestal::QuitarCuenta(int fila)
{
    // Needs modification to be allowed. Only fields not yet null are written, so an already empty
    // line succeeds without any write.
    if (fila < 0 || fila >= filas() || !puedeModificar())
        return false;
    for (const QString &campo : kCamposCuenta)
        if (!valor(fila, campo).isNull() && !ponerValor(fila, campo, Value()))
            return false;
    return true;
}

int ControlPresupuestal::IndiceCuenta(int fila) const
{
    // -1 when the row has no account.
    if (fila < 0 || fila >= filas() || valor(fila, QStringLiteral("CUENTA_ID")).isNull())
        return -1;
    // A match needs both the account and the cost center; the same account under another center is
    // a different entry.
    for (size_t i = 0; i < m_cuentas.size(); ++i)
        if (m_cuentas[i][QStringLiteral("CUENTA_ID")].asInt() ==
                valor(fila, QStringLiteral("CUENTA_ID")).asInt() &&
            m_cuentas[i][QStringLiteral("CENTRO_COSTO_ID")].asInt() ==
                valor(fila, QStringLiteral("CENTRO_COSTO_ID")).asInt())
            return int(i);
    return -1;
}

bool ControlPresupuestal::AntesDePost(Registro &r)
{
    Modulo &modulo = m_documento.modulo();
    const int lineaId = r.value(kLineaId).asInt();
    const Value cuentaId = r.value(QStringLiteral("CUENTA_ID"));
    const Value centroId = r.value(QStringLiteral("CENTRO_COSTO_ID"));
    // The balance warning only informs: the post goes on.
    if (modulo.HabPresupuestos && !cuentaId.isNull()) {
        const std::optional<presupuesto::DatosCuenta> datos =
            presupuesto::DatosCuentaCoAfec(tr(), cuentaId.asInt(), centroId.asInt());
        // With IncImpuesto "S" the amount includes the line's tax. For example, net 1000 plus tax
        // 160 against a balance of 1100 warns, while net alone would not.
        const bool conImpuesto = m_documento.IncImpuesto == kSi;
        Decimal importe = r.value(QStringLiteral("PRECIO_TOTAL_NETO")).asDecimal();
        if (conImpuesto)
            importe += r.value(QStringLiteral("IMPORTE_IMPUESTO")).asDecimal();
        // Missing account data counts as a balance of 0, so any positive amount warns.
        const Decimal saldo = datos ? datos->saldoFinal : Decimal(0);
        if (importe > saldo)
            avisar(ResultadoReglaCotizacion::Rechazo(
                conImpuesto
                    ? QStringLiteral("El saldo de la cuenta es menor al precio total mas "
                                     "impuestos de la partida.")
                    : QStringLiteral(
                          "El saldo de la cuenta es menor al precio total de la partida.")));
    }
    // A line missing from the snapshot gives an empty record, and it is compared as such.
    const Registro leido = m_leidos.value(lineaId);
    Campos antes;
    for (auto it = leido.cbegin(); it != leido.cend(); ++it)
        antes.insert(it.key(), it.value());
    // Only these columns are compared: account, center, flag and first-level authorization.
    const QStringList vigiladas{QStringLiteral("CUENTA_ID"), QStringLiteral("CENTRO_COSTO_ID"),
                                kFlag, QStringLiteral("NIVEL_AUT1")};
    DoctosRqDet lineas(tr());
    // A change by another workstation since the read refuses the post with the shared message.
    if (!lineas.Vigente(lineaId, antes, vigiladas)) {
        avisar(ResultadoReglaCotizacion::Rechazo(kMensajeModificado));
        return false;
    }
    // The update and the recalculations run under a savepoint that is released only when all of
    // them succeed.
    Savepoint sp(tr(), QStringLiteral("CUENTA_PARTIDA"));
    lineas.ActualizarControlPresupuestal(lineaId, cuentaId, centroId,
                                         r.value(QStringLiteral("POSICION")), r.value(kFlag));
    // The balances of both accounts follow the change of account.
    const QDate ini = m_documento.modulo().FechaIniPeriodo;
    const QDate fin = m_documento.modulo().FechaFinPeriodo;
    if (!cuentaId.isNull() && !centroId.isNull())
        presupuesto::RecalcularCuenta(tr(), cuentaId.asInt(), centroId.asInt(), ini, fin);
    const Value cuentaAntes = leido.value(QStringLiteral("CUENTA_ID"));
    const Value centroAntes = leido.value(QStringLiteral("CENTRO_COSTO_ID"));
    // The old account is recalculated only when it had both ids and one of them changed, so an
    // unchanged account is not recalculated twice.
    if (!cuentaAntes.isNull() && !centroAntes.isNull() &&
        (!iguales(cuentaAntes, cuentaId) || !iguales(centroAntes, centroId)))
        presupuesto::RecalcularCuenta(tr(), cuentaAntes.asInt(), centroAntes.asInt(), ini, fin);
    sp.release();
    // The posted record becomes the new snapshot, so a later post compares against it.
    m_leidos.insert(lineaId, r);
    return true;
}

bool ControlPresupuestal::validar(int fila, const Value &cuentaId, const Value &centroCostoId,
                                  const Decimal &importe)
{
    const auto fallida = [this, fila](const ResultadoReglaCotizacion &r) {
        // A failed check never leaves the flag it was checking set.
        if (valor(fila, kFlag).asString() == kSi && puedeModificar())
            ponerValor(fila, kFlag, QStringLiteral("N"));
        avisar(r);
        return false;
    };
    // Zero counts as no account, like null, and the message names the article.
    if (cuentaId.isNull() || cuentaId.asInt() == 0)
        return fallida(ResultadoReglaCotizacion::Rechazo(
            kSinCuenta + valor(fila, QStringLiteral("NOMBRE_ARTICULO")).asString()));
    if (centroCostoId.isNull() || centroCostoId.asInt() == 0)
        return fallida(ResultadoReglaCotizacion::Rechazo(
            kSinCentroCostos + valor(fila, QStringLiteral("CUENTA_PT")).asString(), {},
            TipoMensaje::Error));
    Modulo &modulo = m_documento.modulo();
    // Pending receptions are recomputed before the account's figures are calculated.
    modulo.RecalcularRecepcionesPend();
    // Held until the request's transaction ends (see the class).
    rq::presupuesto::catalogos::CuentasCoAfec(tr()).Bloquear(cuentaId.asInt(),
                                                             centroCostoId.asInt());
    const presupuesto::FigurasCuenta f =
        presupuesto::CalcularYGuardarCuenta(tr(), cuentaId.asInt(), centroCostoId.asInt(),
                                            modulo.FechaIniPeriodo, modulo.FechaFinPeriodo);
    // A balance equal to the amount passes. For example, an amount of 1500 against a balance of
    // 1200 fails, and the message shows both figures.
    if (f.saldoFinal >= importe)
        return true;
    return fallida(ResultadoReglaCotizacion::Rechazo(
        kSaldoInsuficiente + valor(fila, QStringLiteral("CUENTA_PT")).asString() + u'\r' +
        QStringLiteral("Imp. partida:  ") + formats::groupedNumber(importe, 2) + u'\r' +
        QStringLiteral("Imp. saldo:    ") + formats::groupedNumber(f.saldoFinal, 2)));
}

bool ControlPresupuestal::ValidarPartidaPresupuesto(int fila)
{
    if (fila < 0 || fila >= filas())
        return false;
    // Uses the grid's values and the net amount, without tax.
    return validar(fila, valor(fila, QStringLiteral("CUENTA_ID")),
                   valor(fila, QStringLiteral("CENTRO_COSTO_ID")),
                   valor(fila, QStringLiteral("PRECIO_TOTAL_NETO")).asDecimal());
}

bool ControlPresupuestal::RecalcularSaldosCuenta(int cuentaId, int centroCostoId)
{
    presupuesto::RecalcularCuenta(tr(), cuentaId, centroCostoId,
                                  m_documento.modulo().FechaIniPeriodo,
                                  m_documento.modulo().FechaFinPeriodo);
    // Always true; a failure leaves by exception.
    return true;
}

ControlPresupuestal::Paso ControlPresupuestal::tnaClick(int fila)
{
    Paso paso;
    if (fila < 0 || fila >= filas())
        return paso;
    // Only a document in normal status may change a line's authorization.
    if (m_documento.Estatus() != documento::kNormal) {
        avisar(ResultadoReglaCotizacion::Rechazo(kDocumentoNoAbierto));
        return paso;
    }
    if (!m_documento.TienePermiso(QString::fromLatin1(permisos::kAutorizarPartidaPresupuestal))) {
        avisar(ResultadoReglaCotizacion::Rechazo(kSinPermisoRenglon));
        return paso;
    }
    // Pending edits are posted first; a refused post stops here.
    if (!post())
        return paso;
    const int lineaId = LineaDeFila(fila);
    // The direction comes from the grid: an authorized row is unauthorized, any other row is
    // authorized.
    const bool autorizado = valor(fila, kFlag).asString() == kSi;
    const QString pregunta = autorizado
                                 ? QStringLiteral("¿Esta seguro de desautorizar este renglón?")
                                 : QStringLiteral("¿Está seguro de autorizar este renglón?");
    // Without a Confirmar handler nothing is done.
    if (!Confirmar || !Confirmar(pregunta))
        return paso;
    try {
        // A balance check that fails says why from inside the step; the user reads it once the
        // step was undone, with neither the line nor its budget account held meanwhile.
        HeldMessages mensajes;
        // Declared after the held messages, the savepoint is destroyed before them, so its work is
        // over by the time they are released.
        Savepoint sp(tr(), QStringLiteral("AUTORIZAR"));
        DoctosRqDet lineas(tr());
        // The line as stored now, held: another workstation's change of its flags refuses.
        const std::optional<Campos> fresca = lineas.Bloquear(lineaId);
        // Refused when the line is gone, has lost its first-level authorization, or its stored
        // flag no longer matches the grid; the grid is then reloaded.
        if (!fresca || fresca->value(QStringLiteral("NIVEL_AUT1")).asString() != kSi ||
            (fresca->value(kFlag).asString() == kSi) != autorizado) {
            sp.rollback();
            avisar(ResultadoReglaCotizacion::Rechazo(kMensajeModificado));
            Abrir(m_doctoRqId);
            return paso;
        }
        const Value cuentaId = fresca->value(QStringLiteral("CUENTA_ID"));
        const Value centroId = fresca->value(QStringLiteral("CENTRO_COSTO_ID"));
        if (!autorizado) {
            // The check uses the stored account and amount, not the grid's.
            if (validar(fila, cuentaId, centroId,
                        fresca->value(QStringLiteral("PRECIO_TOTAL_NETO")).asDecimal())) {
                lineas.PonerValVsPptos(lineaId, true);
                RecalcularSaldosCuenta(cuentaId.asInt(), centroId.asInt());
            } else {
                // Nothing is written: the line and the account the check held go back.
                paso.validacionFallida = true;
                sp.rollback();
            }
        } else {
            // Unauthorizing is refused while the request's folio has one or more live orders.
            if (DoctosRq(tr()).OrdenesVivasDeFolio(m_documento.Folio()) >= 1) {
                // Nothing is written: the line goes back unlocked before the user reads why.
                sp.rollback();
                avisar(ResultadoReglaCotizacion::Rechazo(kConOrdenCompra));
                return paso;
            }
            lineas.PonerValVsPptos(lineaId, false);
            if (!cuentaId.isNull() && !centroId.isNull())
                RecalcularSaldosCuenta(cuentaId.asInt(), centroId.asInt());
        }
        // A failed check was already rolled back, so only a written step is released.
        if (!paso.validacionFallida)
            sp.release();
    } catch (const DbError &e) {
        // The savepoint undid this step's statements on the way out.
        Abrir(m_doctoRqId);
        avisar(ResultadoReglaCotizacion::Falla(presupuesto::MensajeRecalculo(e)));
        return paso;
    }
    // Reached whether the check passed or not; validacionFallida tells the caller which.
    paso.guardar = true;
    paso.doctoRqDetId = lineaId;
    return paso;
}

void ControlPresupuestal::ToolButton7Click()
{
    if (!permisoModificar()) {
        avisar(ResultadoReglaCotizacion::Rechazo(QStringLiteral(
            "Necesita tener permisos para validar las partidas de Contro Presupuestal.")));
        return;
    }
    try {
        // Messages only: the figures the checks store are undone with the savepoint, and the
        // messages are shown once it was, so that no budget account a check held stays held
        // while the user reads them.
        HeldMessages mensajes;
        Savepoint sp(tr(), QStringLiteral("VALIDAR_RENGLONES"));
        // Only rows not yet authorized are checked.
        for (int f = 0; f < filas(); ++f)
            if (valor(f, kFlag).asString() != kSi)
                ValidarPartidaPresupuesto(f);
        sp.rollback();
    } catch (const DbError &e) {
        avisar(ResultadoReglaCotizacion::Falla(presupuesto::MensajeRecalculo(e)));
    }
    // Shown on every path, after any database failure message.
    avisar(ResultadoReglaCotizacion::Rechazo(
        QStringLiteral("La verificación de importe de partidas contra presupuestos terminó.")));
}

std::optional<ParametrosResumenCuenta> ControlPresupuestal::TeclaF5(int fila,
                                                                    const QString &depto) const
{
    if (fila < 0 || fila >= filas())
        return std::nullopt;
    const int articuloId = valor(fila, QStringLiteral("ARTICULO_ID")).asInt();
    const int cuentaId = valor(fila, QStringLiteral("CUENTA_ID")).asInt();
    // No parameters when the row lacks an article or an account.
    if (articuloId == 0 || cuentaId == 0)
        return std::nullopt;
    ParametrosResumenCuenta p;
    p.ArticuloId = articuloId;
    p.CuentaId = cuentaId;
    p.CentroCostoId = valor(fila, QStringLiteral("CENTRO_COSTO_ID")).asInt();
    p.Departamento = depto;
    // An authorized line passes an amount of 0; any other line passes its net amount.
    p.Importe = valor(fila, kFlag).asString() == kSi
                    ? Decimal(0)
                    : valor(fila, QStringLiteral("PRECIO_TOTAL_NETO")).asDecimal();
    return p;
}

bool ControlPresupuestal::Negrita(int fila) const
{
    // Bold for rows whose TIPO_AUT is "A".
    return fila >= 0 && fila < filas() &&
           valor(fila, QStringLiteral("TIPO_AUT")).asString() == QLatin1String("A");
}

void ControlPresupuestal::aplicar(const EdicionRejillas &e)
{
    m_documento.lineas().permitir(e.lineas.insertar, e.lineas.modificar, e.lineas.borrar);
    // Budget modification also needs the modify permission, whatever the rules allow.
    const bool modificar = e.presupuesto.modificar && permisoModificar();
    permitir(e.presupuesto.insertar, modificar, e.presupuesto.borrar);
}

void ControlPresupuestal::AjustarEdicionArticulos(int filaLinea)
{
    // A read-only document keeps its permissions as they are.
    if (m_documento.soloLectura())
        return;
    DetalleCotizacion &lineas = m_documento.lineas();
    if (filaLinea < 0 || filaLinea >= lineas.filas())
        return;
    const int lineaId = lineas.valor(filaLinea, kLineaId).asInt();
    // A line without an id (0 or less) counts as not budget-authorized, without a query.
    const bool presupuesto = lineaId > 0 && DoctosRqDet(tr()).ValVsPptos(lineaId) == kSi;
    const bool autorizada = lineas.valor(filaLinea, QStringLiteral("NIVEL_AUT1")).asString() == kSi;
    aplicar(EdicionArticulos(
        presupuesto, autorizada,
        m_documento.campo(QStringLiteral("NIVEL_AUT_COT")).asString() == kSi,
        m_documento.campo(QStringLiteral("NIVEL_AUT_COT2")).asString() == kSi,
        m_documento.TienePermiso(QString::fromLatin1(permisos::kModificarPartidaAutorizadaRenglon)),
        m_documento.TienePermiso(QString::fromLatin1(permisos::kModificarCotizacionAutorizada1)),
        m_documento.TienePermiso(QString::fromLatin1(permisos::kModificarCotizacionAutorizada2))));
}

void ControlPresupuestal::AjustarEdicionPresupuesto(int fila, int filaLinea)
{
    if (m_documento.soloLectura() || fila < 0 || fila >= filas())
        return;
    // Read from the stored line, not the grid, so a change posted elsewhere counts.
    const bool presupuesto = DoctosRqDet(tr()).ValVsPptos(LineaDeFila(fila)) == kSi;
    DetalleCotizacion &lineas = m_documento.lineas();
    const int actual = filaLinea;
    // A lines row outside the grid counts as not authorized.
    const bool autorizada = actual >= 0 && actual < lineas.filas() &&
                            lineas.valor(actual, QStringLiteral("NIVEL_AUT1")).asString() == kSi;
    aplicar(EdicionPresupuesto(presupuesto, autorizada));
}

} // namespace rq::cotizaciones

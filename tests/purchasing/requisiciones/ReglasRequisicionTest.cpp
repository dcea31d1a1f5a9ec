/*
 * Checks the requisition rules object against tables of cases: when a requisition may be quoted,
 * when an approval level may be granted or removed, which level boxes are enabled, and when a save
 * or an edit falls inside the capture period. Two helpers build every input. One makes rules with
 * a chosen set of permission keys, a fixed capture period of 1 to 31 March 2024 and switches for
 * whether levels 1 and 2 are in use. The other makes a requisition state dated 10 March. Each
 * table row runs under SCOPED_TRACE, so a failure names its case.
 */
#include "purchasing/requisiciones/ReglasRequisicion.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace rq;

namespace {

// The permission check is plain membership in claves. By default both approval levels are in use,
// and the user and period are the same for every test.
ReglasRequisicion reglas(const QSet<QString> &claves, bool a1 = true, bool a2 = true)
{
    ReglasRequisicion::Contexto c;
    // The lambda captures the set by value, so the returned rules still hold the keys after the
    // caller's temporary set is gone.
    c.permiso = [claves](const QString &clave) { return claves.contains(clave); };
    c.usuario = QStringLiteral("SOLICITANTE");
    c.inicioCaptura = QDate(2024, 3, 1);
    c.finCaptura = QDate(2024, 3, 31);
    c.usaNivel1 = a1;
    c.usaNivel2 = a2;
    return ReglasRequisicion(c);
}

// The default status "N" is the one the tests treat as open. The date 10 March lies inside the
// capture period, so the date never decides a case unless a test overwrites it.
EstadoRequisicion estado(bool n1, bool n2, const QString &estatus = QStringLiteral("N"))
{
    EstadoRequisicion e;
    e.estatus = estatus;
    e.nivel1 = n1;
    e.nivel2 = n2;
    e.creador = QStringLiteral("solicitante");
    e.fecha = QDate(2024, 3, 10);
    return e;
}

} // namespace

TEST(ReglasRequisicionTest, ARequisitionMayBeQuotedOnceTheLevelsInUseAreSet)
{
    const QString sinClave =
        QStringLiteral("Necesita tener permisos para generar una solitud de cotización.");
    const QString sinAutorizar = QStringLiteral(
        "El documento de requisición necesita estar autorizado para crear una cotización a partir "
        "de una requisición.");
    // In each row, a1 and a2 say which levels are in use, n1 and n2 say which are set, and clave
    // says whether key 114 is granted.
    struct Caso
    {
        const char *nombre;
        bool a1, a2, n1, n2, clave;
        QString mensaje; // empty: allowed
    } casos[] = {
        {"both levels in use and set", true, true, true, true, true, {}},
        {"both in use, only level 1", true, true, true, false, true, sinAutorizar},
        {"level 1 in use and set", true, false, true, false, true, {}},
        {"no levels in use", false, false, false, false, true, {}},
        {"no levels in use but one set", false, false, true, false, true, sinAutorizar},
        {"without key 114", true, true, true, true, false, sinClave},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The rule is built with key 114 only when the row asks for it. The last row expects the
        // permission message even with both levels set.
        const ResultadoRegla r =
            reglas(c.clave ? QSet<QString>{QStringLiteral("114")} : QSet<QString>{}, c.a1, c.a2)
                .PuedeCotizarse(estado(c.n1, c.n2));
        // A result must be ok exactly when the row expects no message.
        EXPECT_EQ(r.ok, c.mensaje.isEmpty());
        EXPECT_EQ(r.mensaje, c.mensaje);
    }
}

TEST(ReglasRequisicionTest, LevelChangesFollowStatusAndOrder)
{
    const QString cerrado =
        QStringLiteral("No es posible autorizar un documento cancelado o cerrado. ");
    const QString bloqueado = QStringLiteral("No es posible desautorizar una requisición.");
    // Here nivel is the level box clicked, and permitido is whether the click is expected to be
    // taken.
    struct Caso
    {
        const char *nombre;
        int nivel;
        EstadoRequisicion estado;
        bool a1, a2;
        bool permitido;
        QString mensaje; // empty on a refusal: refused without a word (the box is disabled)
    } casos[] = {
        {"level 1 on an open requisition", 1, estado(false, false), true, true, true, {}},
        {"level 1 under level 2", 1, estado(true, true), true, true, false, bloqueado},
        {"level 2 over level 1", 2, estado(true, false), true, true, true, {}},
        {"level 2 not in use", 2, estado(true, false), true, false, false, bloqueado},
        {"closed", 1, estado(false, false, QStringLiteral("A")), true, true, false, cerrado},
        {"cancelled", 2, estado(true, false, QStringLiteral("C")), true, true, false, cerrado},
        {"level 2 before level 1", 2, estado(false, false), true, true, false, {}},
        {"level 2 taken away without level 1", 2, estado(false, true), true, true, true, {}},
        {"level 2 alone, level 1 not in use", 2, estado(false, false), false, true, true, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const ReglasRequisicion r = reglas({}, c.a1, c.a2);
        const ResultadoRegla resultado = r.PuedeCambiarNivel(c.nivel, c.estado);
        EXPECT_EQ(resultado.ok, c.permitido);
        EXPECT_EQ(resultado.mensaje, c.mensaje);
        // FaltaNivelAnterior must be true exactly for silent refusals. For example, "level 2
        // before level 1" is refused with no message, so it is true. "level 1 under level 2" is
        // refused with a message, so it is false.
        EXPECT_EQ(r.FaltaNivelAnterior(c.nivel, c.estado), !c.permitido && c.mensaje.isEmpty());
    }
}

// The boxes the window enables are the clicks the rule takes: a grant of level 2 refused
// without a word is exactly one on a disabled box.
TEST(ReglasRequisicionTest, TheLevelBoxesAreEnabledWhereTheRuleTakesTheClick)
{
    // caja1 and caja2 are the expected enabled states of the two level boxes. Level 2 is always in
    // use here, as the rules built in the loop show.
    struct Caso
    {
        const char *nombre;
        EstadoRequisicion estado;
        bool a1;
        bool caja1, caja2;
    } casos[] = {
        {"none set", estado(false, false), true, true, false},
        {"level 1 set", estado(true, false), true, true, true},
        {"both set", estado(true, true), true, false, true},
        {"level 2 alone, level 1 in use", estado(false, true), true, false, false},
        {"none set, level 1 not in use", estado(false, false), false, true, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const ReglasRequisicion r = reglas({}, c.a1, true);
        EXPECT_EQ(r.NivelHabilitado(1, c.estado), c.caja1);
        EXPECT_EQ(r.NivelHabilitado(2, c.estado), c.caja2);
        // This check runs only for rows where level 2 is not yet set; there a disabled level-2 box
        // must mean a missing earlier level. For example, "none set" has caja2 false, so
        // FaltaNivelAnterior must be true.
        if (!c.estado.nivel2)
            EXPECT_EQ(r.FaltaNivelAnterior(2, c.estado), !c.caja2);
    }
}

TEST(ReglasRequisicionTest, SavingNeedsLinesAndADateOfTheCapturePeriod)
{
    const ReglasRequisicion r = reglas({});
    // A save with zero lines must point the focus at the lines field.
    EXPECT_EQ(r.PuedeGuardar(0, QDate(2024, 3, 5)).foco, QStringLiteral("Lineas"));
    const ResultadoRegla fuera = r.PuedeGuardar(2, QDate(2024, 4, 1));
    EXPECT_FALSE(fuera.ok);
    EXPECT_EQ(fuera.foco, QStringLiteral("Fecha"));
    // The message parts are split by carriage returns and show the period as dd/MM/yyyy.
    EXPECT_EQ(fuera.mensaje,
              QStringLiteral("La fecha está incorrecta.\rDebe ser una fecha del período de "
                             "captura.\rPeríodo: 01/03/2024 al 31/03/2024."));
    EXPECT_TRUE(r.PuedeGuardar(2, QDate(2024, 3, 31)).ok);

    // Both ends of the capture period (01/03/2024 to 31/03/2024) and the day beyond each, for
    // a save and for opening a stored requisition to change it (key 117).
    const ReglasRequisicion conClave = reglas({QStringLiteral("117")});
    struct Caso
    {
        QDate fecha;
        bool dentro;
    };
    // 29 February 2024 exists because 2024 is a leap year, so each end of the period is tested
    // with the day just outside it. Both ends count as inside.
    for (const Caso &c : {Caso{QDate(2024, 2, 29), false}, Caso{QDate(2024, 3, 1), true},
                          Caso{QDate(2024, 3, 31), true}, Caso{QDate(2024, 4, 1), false}}) {
        SCOPED_TRACE(c.fecha.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(r.PuedeGuardar(2, c.fecha).ok, c.dentro);
        // PuedeModificar reads the date from the stored state, so a copy of the state gets the
        // case's date.
        EstadoRequisicion e = estado(false, false);
        e.fecha = c.fecha;
        EXPECT_EQ(conClave.PuedeModificar(e).ok, c.dentro);
    }
}

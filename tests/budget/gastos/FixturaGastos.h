/*
 * Provides a test fixture for taking in expenses, built on top of the official budget fixture's
 * database. On setup it loads host payables: suppliers, charge concepts, and charges both valid
 * and refused, plus charges traced back to purchase requests. Helper methods then drive the
 * capture and control classes the way the dialog does. The usual order is: `presupuestar` gives
 * account A a balance, `agregar` takes a charge in, `asignarA` gives it account A and saves, and
 * `abrir` reopens it to authorise. `m_movimiento` is the only state the helpers share across
 * calls, and it feeds the ids of budget movements.
 */
#pragma once

#include "budget/gastos/Gastos.h"
#include "budget/movimientos/ReglasMovimientos.h"
#include "tests/budget/FixturaOficial.h"

#include <ostream>

// Messages read as text in the failures of these tests.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace rq::test {

// The budget officer's company with host payables to take in: two suppliers, two charge
// concepts and a payment concept, and charges of every kind the dialog meets (dated 2025,
// the budget period, unless said). Budget account A is (7202 "5100-01", 9001 ADM).
inline const char *const kHostGastos[] = {
    "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE) VALUES (8601, 'Imprenta Gastos Norte')",
    "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE) VALUES (8602, 'Taller Gastos Sur')",
    "INSERT INTO CONCEPTOS_CP (CONCEPTO_CP_ID, NOMBRE, NATURALEZA) VALUES (8701, 'Cargo directo', 'C')",
    "INSERT INTO CONCEPTOS_CP (CONCEPTO_CP_ID, NOMBRE, NATURALEZA) VALUES (8702, 'Honorarios', 'C')",
    "INSERT INTO CONCEPTOS_CP (CONCEPTO_CP_ID, NOMBRE, NATURALEZA) VALUES (8703, 'Pago', 'R')",
    // G1: 100 + 16 tax = 116; G2: 50 + 8 - (2 + 1) = 55; G1 again under another concept: 30.
    "INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
    "PROVEEDOR_ID, DESCRIPCION) VALUES (8801, 8701, 'G00000001', 'C', '2025-03-10', 8601, "
    "'Papelería de marzo')",
    "INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, "
    "IMPORTE, IMPUESTO) VALUES (8811, 8801, 8801, 'C', 100, 16)",
    "INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
    "PROVEEDOR_ID) VALUES (8802, 8701, 'G00000002', 'C', '2025-03-11', 8601)",
    "INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, "
    "IMPORTE, IMPUESTO, IVA_RETENIDO, ISR_RETENIDO) VALUES (8812, 8802, 8802, 'C', 50, 8, 2, 1)",
    "INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
    "PROVEEDOR_ID) VALUES (8803, 8702, 'G00000001', 'C', '2025-03-12', 8601)",
    "INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, "
    "IMPORTE) VALUES (8813, 8803, 8803, 'C', 30)",
    // Refused: cancelled, not applied, before the period.
    "INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
    "PROVEEDOR_ID, CANCELADO) VALUES (8804, 8701, 'G00000004', 'C', '2025-03-12', 8601, 'S')",
    "INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, "
    "IMPORTE) VALUES (8814, 8804, 8804, 'C', 10)",
    "INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
    "PROVEEDOR_ID, APLICADO) VALUES (8805, 8701, 'G00000005', 'C', '2025-03-12', 8601, 'N')",
    "INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, "
    "IMPORTE) VALUES (8815, 8805, 8805, 'C', 10)",
    "INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
    "PROVEEDOR_ID) VALUES (8806, 8701, 'G00000006', 'C', '2024-12-31', 8601)",
    "INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, "
    "IMPORTE) VALUES (8816, 8806, 8806, 'C', 10)",
    // Charges born of purchases: C1 from an order of a request with a budget-validated line
    // (through its receipt), C2 from an order of a request without one.
    "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) "
    "VALUES (8901, 'CCO000091', '2025-02-01', 'C', 'N')",
    "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, CANTIDAD, "
    "PRECIO_TOTAL_NETO, VAL_VS_PPTOS) VALUES (8911, 8901, 1, 1, 10, 'S')",
    "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) "
    "VALUES (8902, 'CCO000092', '2025-02-01', 'C', 'N')",
    "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, CANTIDAD, "
    "PRECIO_TOTAL_NETO, VAL_VS_PPTOS) VALUES (8921, 8902, 1, 1, 10, 'N')",
    "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) "
    "VALUES (8931, 'O', 'OC0000091', '2025-02-02', 'P')",
    "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) "
    "VALUES (8932, 'R', 'RC0000091', '2025-02-03', 'P')",
    "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) "
    "VALUES (8933, 'C', 'CO0000091', '2025-02-04', 'P')",
    "INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID) "
    "VALUES (8941, 8931, 8932)",
    "INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID) "
    "VALUES (8942, 8932, 8933)",
    "INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) "
    "VALUES (8951, 'CCO000091', 'OC0000091')",
    "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) "
    "VALUES (8934, 'O', 'OC0000092', '2025-02-02', 'P')",
    "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) "
    "VALUES (8935, 'C', 'CO0000092', '2025-02-04', 'P')",
    "INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID) "
    "VALUES (8943, 8934, 8935)",
    "INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) "
    "VALUES (8952, 'CCO000092', 'OC0000092')",
    "INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
    "PROVEEDOR_ID) VALUES (8807, 8701, 'C00000001', 'C', '2025-02-05', 8602)",
    "INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, "
    "IMPORTE) VALUES (8817, 8807, 8807, 'C', 10)",
    "INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, "
    "CLAVE_SIS_DEST, DOCTO_DEST_ID, TIPO_DOCTO) VALUES (8961, 'CM', 8933, 'CP', 8807, 'C')",
    "INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
    "PROVEEDOR_ID) VALUES (8808, 8701, 'C00000002', 'C', '2025-02-05', 8602)",
    "INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, "
    "IMPORTE) VALUES (8818, 8808, 8808, 'C', 20)",
    "INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, "
    "CLAVE_SIS_DEST, DOCTO_DEST_ID, TIPO_DOCTO) VALUES (8962, 'CM', 8935, 'CP', 8808, 'C')",
};

class GastosFixture : public PresupuestoOficialTest
{
protected:
    void SetUp() override
    {
        // The base setup clears `listo` when the official database cannot be prepared; in that
        // case the host rows are skipped and the test's guard stops it.
        PresupuestoOficialTest::SetUp();
        if (!listo)
            return;
        // Statements run in array order, and each DOCTOS_CP row comes before the amount and link
        // rows that carry its id.
        for (const char *sql : kHostGastos)
            exec(QString::fromUtf8(sql));
    }

    // An initial budget of `importe` on account A.
    void presupuestar(const char *importe)
    {
        // If no fixed movement type has key "PI", `tipo` stays 0 and the row is inserted with that
        // type.
        int tipo = 0;
        for (const auto &t : presupuesto::movimientos::TiposFijos())
            if (t.clave == QLatin1String("PI"))
                tipo = t.id;
        // The amount goes to the source account at source centre 7202/9001 with 0 on the
        // destination side. For example, `presupuestar("116")` gives exactly the balance G1's
        // total of 100 + 16 uses up, leaving SALDO_FINAL 0. Calls add up: 115.99 followed by 0.01
        // makes 116.
        exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                            "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                            "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (:ID, :T, '2025-01-02', 7202, 9001, :I, 0, 'N')"),
             {{QStringLiteral("ID"), ++m_movimiento},
              {QStringLiteral("T"), tipo},
              {QStringLiteral("I"), Decimal::parse(QString::fromLatin1(importe))}});
    }

    // Takes a charge in as the dialog does (search, then add); 0 when refused.
    int agregar(const char *folio, int conceptoCpId, const char *proveedor,
                presupuesto::gastos::Respuesta *respuesta = nullptr)
    {
        // A fresh capture is built for each call, so no found charge carries over from a previous
        // call.
        presupuesto::gastos::CapturaGasto captura(modulo);
        captura.LimpiarCaptura();
        // Kept as a named non-const string because `Buscar` takes the folio by reference and may
        // rewrite it to its normalised form, for example "g1" becomes "G00000001".
        QString texto = QString::fromUtf8(folio);
        presupuesto::gastos::Respuesta r =
            captura.Buscar(texto, conceptoCpId, QString::fromUtf8(proveedor));
        int id = 0;
        // The insertion is attempted only after a passed search. When the search is refused, `id`
        // stays 0 and the search's refusal is what gets reported.
        if (r.ok)
            r = captura.InsertarGasto(conceptoCpId, id);
        // The caller receives the last response, which is either the search refusal or the
        // insertion's result.
        if (respuesta)
            *respuesta = r;
        return id;
    }

    // The row of an expense in the control's list, the list opened over the year.
    static int abrir(presupuesto::gastos::ControlGastos &control, int id)
    {
        // The list is reopened over all of 2025 on every call, so it re-reads the stored rows.
        // This is a non-fatal check, and the lookup still runs if opening fails.
        EXPECT_TRUE(control.Abrir(QDate(2025, 1, 1), QDate(2025, 12, 31)).ok);
        // The row is looked up by the expense's id rather than its position, because reopening can
        // reorder or drop rows. `asignarA` treats a negative result as not found.
        const int fila = control.gastos().buscar(QStringLiteral("CARGO_ADICIONAL_ID"), id);
        control.IrAFila(fila);
        return fila;
    }

    // The index of budget account (cuenta, centro) in the control's account list.
    static int indiceCuenta(presupuesto::gastos::ControlGastos &control, int cuentaId,
                            int centroCostoId)
    {
        // This is a linear scan over the control's account list, matching both account and cost
        // centre.
        const auto &cuentas = control.cuentasCoAfec();
        for (size_t i = 0; i < cuentas.size(); ++i)
            if (cuentas[i]["CUENTA_ID"].asInt() == cuentaId &&
                cuentas[i]["CENTRO_COSTO_ID"].asInt() == centroCostoId)
                return static_cast<int>(i);
        // When no account matches, -1 is returned, and the `ElegirCentro` assertion in `asignarA`
        // is what then fails.
        return -1;
    }

    // Account A given to the expense and saved.
    static void asignarA(presupuesto::gastos::ControlGastos &control, int id)
    {
        const int fila = abrir(control, id);
        // A failed ASSERT here leaves only this helper, not the calling test, so the test goes on
        // to its own checks.
        ASSERT_GE(fila, 0);
        ASSERT_TRUE(control.ElegirCentro(fila, indiceCuenta(control, 7202, 9001)));
        // The account is only chosen in the list until `GuardarGastos` stores it. Authorising an
        // unsaved choice is refused with `kGuardeAntes`.
        control.GuardarGastos(fila);
    }

    // Prefix increment in `presupuestar` makes the first movement id 8991, and each later call
    // takes the next one.
    int m_movimiento = 8990;

    QString autorizado(int id)
    {
        // This reads the stored authorisation flag directly, independent of the control's list,
        // which holds "S" once authorised and "N" otherwise.
        return scalar(QStringLiteral("SELECT AUTORIZADO FROM QZRQ_CARGOS_ADICIONALES WHERE "
                                     "CARGO_ADICIONAL_ID = :ID"),
                      {{QStringLiteral("ID"), id}})
            .asString();
    }
};

} // namespace rq::test

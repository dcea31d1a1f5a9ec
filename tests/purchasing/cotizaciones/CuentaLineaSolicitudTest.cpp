// The account-per-line rules the budget officer configures, as a request for quotation's line
// takes its budget account from them.
#include "budget/cuentaslineas/ConfiguracionCuentas.h"
#include "common/libros/LibroTexto.h"
#include "purchasing/cotizaciones/CuentasLinea.h"
#include "tests/budget/cuentaslineas/FixturaCuentasLineas.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::cuentaslineas;

namespace {

using CuentaLineaSolicitudTest = test::CuentasLineasTest;

// The rule import of the editor, read from a workbook as its window reads it.
ResultadoImportacionReglas importarReglas(ConfiguracionCuentasLineas &config,
                                          const QString &archivo)
{
    libros::LectorHoja lector(archivo, kColumnasReglas);
    return config.Importar(lector, nullptr);
}

} // namespace

// A rule configured here proposes the account of a request line: the department's centre and
// the line's account, when that pair is a budget account.
TEST_F(CuentaLineaSolicitudTest, LaReglaProponeLaCuentaDeUnRenglon)
{
    RQ_OFICIAL();
    exec(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, LINEA_ARTICULO_ID) VALUES "
                        "(9741, 'Hojas CL', 9711)"));
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, "
                        "ESTATUS, DEPARTAMENTO_ID) VALUES (9751, 'C00000751', '2025-03-01', 'C', "
                        "'N', 9701)"));
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                        "ARTICULO_ID, CANTIDAD) VALUES (9752, 9751, 9741, 1)"));
    ConfiguracionCuentasLineas config(modulo);
    ASSERT_TRUE(config.AbrirDatos());
    ASSERT_TRUE(importarReglas(config, libro("reglas.xls")).ok);
    ASSERT_TRUE(config.GuardarConfiguracion().ok);

    const auto asignar = [&](int departamentoId) {
        Transaction tr(modulo.IBDatabase1);
        cotizaciones::AsignarCuentaLinea(tr, 9741, 9752, departamentoId, true);
        tr.commit();
        return scalar(QStringLiteral("SELECT COALESCE(CUENTA_ID, 0) || '/' || "
                                     "COALESCE(CENTRO_COSTO_ID, 0) FROM QZRQ_DOCTOS_RQ_DET "
                                     "WHERE DOCTO_RQ_DET_ID = 9752"))
            .asString();
    };
    EXPECT_EQ(asignar(kMantenimiento), QStringLiteral("7202/9001"));
    EXPECT_EQ(asignar(kCompras), QStringLiteral("7202/9002"));
    // A department without a rule gives none: the line keeps the account it carries, and one
    // that carries none stays without.
    exec(QStringLiteral("DELETE FROM QZRQ_CUENTAS_LINEAS WHERE DEPARTAMENTO_ID = 9702"));
    EXPECT_EQ(asignar(kCompras), QStringLiteral("7202/9002"));
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CUENTA_ID = NULL, CENTRO_COSTO_ID = NULL "
                        "WHERE DOCTO_RQ_DET_ID = 9752"));
    EXPECT_EQ(asignar(kCompras), QStringLiteral("0/0"));
}

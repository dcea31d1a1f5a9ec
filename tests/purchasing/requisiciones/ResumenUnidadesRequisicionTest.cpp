// F6 on a requisition line opens the budget officer's summary of the article's unit budget
// with the units the document is about to supply.
#include "budget/informacion/ui/TfmResumenPresuUnids.h"
#include "purchasing/requisiciones/ui/TfrDetalleRequisicion.h"
#include "tests/budget/FixturaOficial.h"
#include "tests/support/VentanaModal.h"

#include <QLabel>
#include <QMap>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;

namespace {

using ResumenUnidadesRequisicionTest = test::PresupuestoOficialTest;

} // namespace

// F6 of a requisition line: the article's year with the units the document is about to
// supply; 70 supplied and 20 to come against 100 budgeted pass the department's 80 %.
TEST_F(ResumenUnidadesRequisicionTest, F6MuestraElPresupuestoDeUnidades)
{
    RQ_OFICIAL();
    for (
        const char *sql :
        {"INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ESTATUS) VALUES (8801, 'Papel bond', 'A')",
         "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES (10, 'Compras', 'S')",
         "INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, ARTICULO_ID, "
         "PCTJE_AVISO) VALUES (1, 10, 8801, 80)",
         "INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, UNIDADES, ANO) "
         "VALUES (1, 8801, 100, 2025)",
         "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, "
         "DEPARTAMENTO_ID) VALUES (9511, 'R00000011', '2025-03-01', 'R', 'N', 10)",
         "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, "
         "CANTIDAD_SURT) VALUES (9521, 9511, 8801, 70, 70)"})
        exec(QString::fromUtf8(sql));
    TfrDetalleRequisicion frame;
    ASSERT_TRUE(frame.abrirResumenPresuUnids);
    busquedas::ParametrosPresuUnids p;
    p.ArticuloId = 8801;
    p.DepartamentoId = 10;
    p.Ano = 2025;
    p.UnidSurtFuturas = Decimal(20);
    // Texts are gathered while the summary is on screen and compared only after it closes, so a
    // failed comparison cannot leave the modal window open.
    QMap<QString, QString> vistos;
    bool aviso = false;
    bool rojo = false;
    // The first lambda opens the summary modally; the second receives the shown window and reads
    // its labels before it closes.
    test::conVentanaModal(
        [&] { frame.abrirResumenPresuUnids(p); },
        [&](QWidget *w) {
            auto *fm = qobject_cast<TfmResumenPresuUnids *>(w);
            // A failed ASSERT here returns only from the lambda, so the test goes on with empty
            // values.
            ASSERT_NE(fm, nullptr);
            for (const char *t : {"Artículo:", "Departamento:", "Pctje Real:", "Pctje Aviso:",
                                  "Unidades Presupuestadas:", "Unidades Surtidas Total:",
                                  "Diferencia:", "Unidades Surtidas Req:"})
                vistos.insert(QString::fromUtf8(t), fm->etiqueta(QString::fromUtf8(t))->text());
            aviso = !fm->lblAviso()->isHidden();
            rojo = fm->enRojo();
            vistos.insert(QStringLiteral("nota"), fm->lblNota()->text());
        });
    EXPECT_EQ(vistos.value(QStringLiteral("Artículo:")), QStringLiteral("Papel bond"));
    EXPECT_EQ(vistos.value(QStringLiteral("Departamento:")), QStringLiteral("Compras"));
    // 90 % is the 70 units already supplied on the stored line plus the 20 future units, over the
    // 100 budgeted.
    EXPECT_EQ(vistos.value(QStringLiteral("Pctje Real:")), QStringLiteral("90.00 %"));
    EXPECT_EQ(vistos.value(QStringLiteral("Pctje Aviso:")), QStringLiteral("80.00 %"));
    EXPECT_EQ(vistos.value(QStringLiteral("Unidades Presupuestadas:")), QStringLiteral("100.00"));
    EXPECT_EQ(vistos.value(QStringLiteral("Unidades Surtidas Total:")), QStringLiteral("90.00"));
    // The difference is 100 budgeted minus the 70 stored as supplied; the 20 future units are not
    // subtracted here.
    EXPECT_EQ(vistos.value(QStringLiteral("Diferencia:")), QStringLiteral("30.00"));
    EXPECT_EQ(vistos.value(QStringLiteral("Unidades Surtidas Req:")), QStringLiteral("70.00"));
    // The note is read exactly as the window shows it, accent and trailing space included.
    EXPECT_EQ(vistos.value(QStringLiteral("nota")),
              QStringLiteral("Se considéran unidades por surtir en el documento. "));
    // Both hold because the real 90 % passes the department's 80 % warning percentage for article
    // 8801.
    EXPECT_TRUE(aviso);
    EXPECT_TRUE(rojo);
}

#pragma once

#include "tests/purchasing/ordenes/OrdenCompraFixture.h"

namespace rq::test {

// A requisition REQ000001 (Compras, authorised at level 1) made into the request for
// quotation COT000001 of the purchase-order fixture: its line of article 951 ("Hojas carta
// cot", 13 units) became the request's two lines of that article (suppliers 911 and 912), its
// line without article ("Cinta", 6 units) the request's line of article 953 of supplier 911.
// Each requisition line holds as quoted the units its request lines took.
class CadenaTest : public OrdenCompraTest
{
protected:
    static constexpr int kReq = 7101;
    static constexpr int kLineaHojas = 7102;
    static constexpr int kLineaCinta = 7103;

    void SetUp() override
    {
        OrdenCompraTest::SetUp();
        exec("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, DEPARTAMENTO_ID, "
             "REQUISITANTE_ID, TIPO_DOCTO, ESTATUS, NIVEL_AUT1, NIVEL_AUT2, USUARIO_CREADOR) "
             "VALUES (7101, 'REQ000001', CURRENT_DATE, 10, 20, 'R', 'N', 'S', 'N', "
             "'SOLICITANTE')");
        exec("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, ARTICULO_ID, "
             "CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, CANTIDAD_COT_DEV, FECHA_SOLICITADA) "
             "VALUES (7102, 7101, 1, 951, 'K-951', 'Hojas', 13, 13, CURRENT_DATE)");
        exec("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, "
             "DESCRIPCION_ARTICULO, CANTIDAD, CANTIDAD_COT_DEV, FECHA_SOLICITADA) "
             "VALUES (7103, 7101, 2, 'Cinta', 6, 2, CURRENT_DATE)");
        ligar(kReq, kCot, 7110, {{kLineaHojas, 1}, {kLineaHojas, 3}, {kLineaCinta, 2}});
    }

    // The module's idle auto-close on (five minutes), as the module sets it up at start-up.
    void activarCierreAutomatico()
    {
        preferencia("CIERRE_AUT", "S");
        preferencia("MIN_CIERRRE", "5");
        modulo.trTrans.rollback();
        modulo.ConfigurarCierreAut();
    }

    // The id of a request line by its position.
    int lineaDe(int doctoRqId, int posicion)
    {
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, QStringLiteral("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET "
                                   "WHERE DOCTO_RQ_ID = :D AND POSICION = :P"));
        q.bind("D", doctoRqId).bind("P", posicion).execute();
        return q.field(0).asInt();
    }

    // A requisition linked to a request, each requisition line to the request line at a position.
    void ligar(int requisicion, int cotizacion, int ligaId,
               std::initializer_list<std::pair<int, int>> lineas)
    {
        Transaction tr(modulo.IBDatabase1);
        Query(tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, "
                                 "DOCTO_RQ_FTE_ID, DOCTO_RQ_DEST_ID) VALUES (:L, :F, :D)"))
            .bind("L", ligaId)
            .bind("F", requisicion)
            .bind("D", cotizacion)
            .execute();
        tr.commit();
        for (const auto &[fuente, posicion] : lineas) {
            const int destino = lineaDe(cotizacion, posicion);
            Transaction t(modulo.IBDatabase1);
            Query(t,
                  QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, "
                                 "DOCTO_RQ_DET_FTE_ID, DOCTO_RQ_DET_DEST_ID) VALUES (:L, :F, :D)"))
                .bind("L", ligaId)
                .bind("F", fuente)
                .bind("D", destino)
                .execute();
            t.commit();
        }
    }

    // A receipt of `unidades` of the order line of article `articuloId` in the order of
    // supplier `proveedorId`, linked line to line as the host links them.
    void recibir(int proveedorId, int articuloId, const char *unidades)
    {
        Transaction tr(modulo.IBDatabase1);
        Query linea(tr, QStringLiteral(
                            "SELECT D.DOCTO_CM_ID, D.DOCTO_CM_DET_ID FROM DOCTOS_CM_DET D "
                            "JOIN DOCTOS_CM O ON (O.DOCTO_CM_ID = D.DOCTO_CM_ID) WHERE "
                            "O.TIPO_DOCTO = 'O' AND O.PROVEEDOR_ID = :P AND D.ARTICULO_ID = :A"));
        linea.bind("P", proveedorId).bind("A", articuloId).execute();
        ASSERT_FALSE(linea.eof());
        const int orden = linea.field(0).asInt();
        const int renglon = linea.field(1).asInt();
        linea.close();
        const Decimal u = Decimal::parse(QString::fromLatin1(unidades));
        Query(tr,
              QStringLiteral("UPDATE DOCTOS_CM_DET SET UNIDADES_REC_DEV = UNIDADES_REC_DEV + :U "
                             "WHERE DOCTO_CM_DET_ID = :R"))
            .bind("U", u)
            .bind("R", renglon)
            .execute();
        Query(tr, QStringLiteral("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, "
                                 "ESTATUS, PROVEEDOR_ID, ALMACEN_ID) VALUES (9901, 'R', "
                                 "'R00000001', CURRENT_DATE, 'N', :P, 951)"))
            .bind("P", proveedorId)
            .execute();
        Query(tr, QStringLiteral("INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, "
                                 "POSICION, ARTICULO_ID, UNIDADES) VALUES (9902, 9901, 1, :A, :U)"))
            .bind("A", articuloId)
            .bind("U", u)
            .execute();
        Query(tr, QStringLiteral("INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, "
                                 "DOCTO_CM_DEST_ID) VALUES (9903, :O, 9901)"))
            .bind("O", orden)
            .execute();
        Query(tr, QStringLiteral("INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_DET_ID, "
                                 "DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID) "
                                 "VALUES (9904, 9903, :R, 9902)"))
            .bind("R", renglon)
            .execute();
        tr.commit();
    }

    // Units of an article in the live orders of COT000001: what the chain must add up.
    Decimal unidadesOrdenadas(int articuloId)
    {
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr,
                QStringLiteral("SELECT COALESCE(SUM(D.UNIDADES), 0) FROM DOCTOS_CM_DET D "
                               "JOIN DOCTOS_CM O ON (O.DOCTO_CM_ID = D.DOCTO_CM_ID) WHERE "
                               "O.TIPO_DOCTO = 'O' AND O.ESTATUS <> 'C' AND D.ARTICULO_ID = :A"));
        q.bind("A", articuloId).execute();
        return q.field(0).asDecimal();
    }
};

} // namespace rq::test

#pragma once

#include "budget/informacion/ListasPresupuesto.h"
#include "common/modulo/Modulo.h"
#include "common/tablas/TablaEditable.h"
#include "tests/budget/cuentaslineas/FixturaCuentasLineas.h"
#include "tests/support/CambioInterpuesto.h"

#include <QString>

#include <gtest/gtest.h>

namespace rq::test {

// The budget officer's company of the account-per-line rules with a unit budget (8811), an
// article of a department (8821) and an open order (8831) besides, and the officer's second
// workstation.
class DosEstacionesFixture : public CuentasLineasTest
{
protected:
    void SetUp() override
    {
        CuentasLineasTest::SetUp();
        if (!listo)
            return;
        for (const char *sql : {
                 "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_COMPRA, ESTATUS) VALUES "
                 "(8801, 'Papel bond DE', 'Caja', 'A')",
                 "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, ESTATUS) VALUES "
                 "(8901, 'Papelera DE', 'A')",
                 "INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, "
                 "UNIDADES, ANO) VALUES (8811, 8801, 60, 2025)",
                 "INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, "
                 "ARTICULO_ID, PCTJE_AVISO) VALUES (8821, 9702, 8801, 10)",
                 "INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, "
                 "ARTICULO_ID) VALUES (8831, 'OA1', 8901, 8801)",
             })
            exec(QString::fromUtf8(sql));
        otra.IBDatabase1.attach(oficial());
        otra.setUsuario(4, QStringLiteral("PRESUPUESTO"));
        otra.FechaIniPeriodo = modulo.FechaIniPeriodo;
        otra.FechaFinPeriodo = modulo.FechaFinPeriodo;
    }

    // One committed value as text, read as SYSDBA.
    QString texto(const QString &sql) { return scalar(sql).asString(); }

    // The row of a table of a list or rules window whose `campo` holds `valor`.
    static int fila(const catalogos::TablaEditable &t, const char *campo, int valor)
    {
        return t.buscar(QString::fromLatin1(campo), valor);
    }

    // The list of articles and lines per department opened on Compras, ready for changes.
    static void abrirEnCompras(presupuesto::DeptosArts &lista)
    {
        ASSERT_TRUE(lista.Abrir());
        int compras = -1;
        for (int i = 0; i < lista.departamentos().size(); ++i)
            if (lista.departamentos().at(i).id == kCompras)
                compras = i;
        ASSERT_NE(compras, -1) << "Compras is not among the departments of the list";
        ASSERT_TRUE(lista.ElegirDepartamento(compras));
        lista.Actualizar();
    }

    // The second workstation of the officer.
    Modulo otra;
};

// What the contested step of a case did: whether it went through, and the last text the user
// read.
using Salida = Escrito;

} // namespace rq::test

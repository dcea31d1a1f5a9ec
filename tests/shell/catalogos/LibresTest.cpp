#include "shell/catalogos/Libres.h"
#include "common/errores/MensajeError.h"
#include "tests/shell/catalogos/CatalogosFixture.h"
#include "tests/support/CambioInterpuesto.h"

#include <gtest/gtest.h>

using namespace rq;
using catalogos::Libres;

namespace {

class LibresTest : public test::CatalogosTest
{
protected:
    void SetUp() override
    {
        CatalogosTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, REQUERIDO) VALUES (1, 'Número de contrato', 'S')"));
        exec(QStringLiteral(
            "INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, REQUERIDO) VALUES (2, 'Proyecto', 'N')"));
        libres.mostrarRechazo = [this](int item) { rechazos << item; };
        ASSERT_TRUE(libres.IniciarVentana());
    }

    // Types a new definition into the grid of `item` and posts it.
    bool agregar(int item, const QString &nombre, bool requerido = false)
    {
        auto &t = libres.tabla(item);
        const int fila = t.insertar();
        if (fila < 0)
            return false;
        t.ponerValor(fila, QStringLiteral("NOMBRE"), nombre);
        if (requerido)
            t.ponerValor(fila, QStringLiteral("REQUERIDO"), QStringLiteral("S"));
        return t.post();
    }

    QString nombres(const QString &tabla)
    {
        return scalar(
                   QStringLiteral(
                       "SELECT LIST(NOMBRE || REQUERIDO, ',') FROM (SELECT * FROM %1 ORDER BY NOMBRE)")
                       .arg(tabla))
            .asString();
    }

    Libres libres{modulo};
    QList<int> rechazos;
};

// Names are unique per document type without regard to case (accents included); the same name
// is accepted for the other type.
TEST_F(LibresTest, NamesUniquePerTypeRegardlessOfCase)
{
    EXPECT_EQ(libres.item(), Libres::Cotizaciones);
    EXPECT_EQ(libres.dsLibresCot().filas(), 1);
    ASSERT_TRUE(libres.MostrarTipoDocto(Libres::Requisiciones));
    EXPECT_EQ(libres.dsLibresRq().filas(), 1);

    struct Caso
    {
        int item;
        const char *nombre;
        bool acepta;
    };
    const Caso casos[] = {
        {Libres::Cotizaciones, "NÚMERO DE CONTRATO", false},
        {Libres::Cotizaciones, "número de contrato", false},
        {Libres::Requisiciones, "PROYECTO", false},
        {Libres::Requisiciones, "Número de contrato", true},
        {Libres::Cotizaciones, "Proyecto", true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        dialogs->clear();
        rechazos.clear();
        const bool acepta = agregar(caso.item, QString::fromUtf8(caso.nombre));
        EXPECT_EQ(acepta, caso.acepta);
        if (!caso.acepta) {
            EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral(
                                            "El dato particular ya se encuentra registrado.")});
            EXPECT_EQ(rechazos, QList<int>{caso.item});
            EXPECT_EQ(libres.item(), caso.item);
            libres.tabla(caso.item).cancelar();
        }
    }
    // A pending empty name is refused with its own message.
    dialogs->clear();
    const int fila = libres.dsLibresRq().insertar();
    libres.dsLibresRq().ponerValor(fila, QStringLiteral("REQUERIDO"), QStringLiteral("S"));
    EXPECT_FALSE(libres.GuardarDatos());
    EXPECT_EQ(
        dialogs->texts(),
        QStringList{QStringLiteral(
            "Falta por indicar un dato del registro. Verifique sus datos antes de continuar.")});
    libres.dsLibresRq().ponerValor(fila, QStringLiteral("NOMBRE"),
                                   QStringLiteral("Centro de costos"));
    ASSERT_TRUE(libres.GuardarDatos());
    EXPECT_EQ(nombres(QStringLiteral("QZRQ_LIBRES_COT")),
              QStringLiteral("Número de contratoS,ProyectoN"));
    EXPECT_EQ(nombres(QStringLiteral("QZRQ_LIBRES_REQ")),
              QStringLiteral("Centro de costosS,Número de contratoN,ProyectoN"));
    EXPECT_GT(count(QStringLiteral(
                  "SELECT MIN(LIBRE_REQ_ID) FROM QZRQ_LIBRES_REQ WHERE LIBRE_REQ_ID > 2")),
              100000);
}

// Renaming a definition to its own name in another case is not a duplicate of itself.
TEST_F(LibresTest, ADefinitionIsNotItsOwnDuplicate)
{
    libres.dsLibresCot().ponerValor(0, QStringLiteral("NOMBRE"),
                                    QStringLiteral("NÚMERO DE CONTRATO"));
    EXPECT_TRUE(libres.dsLibresCot().post());
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// "Cancelar y salir" asks before discarding; answering No keeps the window and its changes.
TEST_F(LibresTest, CancelAsksBeforeDiscarding)
{
    ASSERT_TRUE(agregar(Libres::Cotizaciones, QStringLiteral("Lugar de entrega"), true));
    EXPECT_TRUE(libres.PuedeCerrar()); // "Guardado" is "S" after opening: no question
    libres.CancelarYSalir();
    dialogs->answerNo();
    EXPECT_FALSE(libres.PuedeCerrar());
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("¿Desea ignorar los cambios realizados?")});
    EXPECT_EQ(libres.dsLibresCot().filas(), 2);
    dialogs->answerYes();
    EXPECT_TRUE(libres.PuedeCerrar());
    libres.Cerrar();
    EXPECT_EQ(nombres(QStringLiteral("QZRQ_LIBRES_COT")), QStringLiteral("Número de contratoS"));
}

TEST_F(LibresTest, SwitchingTypesPostsFirstAndDeletesAreSaved)
{
    const int fila = libres.dsLibresCot().insertar();
    libres.dsLibresCot().ponerValor(fila, QStringLiteral("REQUERIDO"), QStringLiteral("S"));
    EXPECT_FALSE(libres.MostrarTipoDocto(Libres::Requisiciones)); // the empty name is refused
    EXPECT_EQ(libres.item(), Libres::Cotizaciones);
    libres.dsLibresCot().ponerValor(fila, QStringLiteral("NOMBRE"), QStringLiteral("Garantía"));
    ASSERT_TRUE(libres.MostrarTipoDocto(Libres::Requisiciones));
    EXPECT_TRUE(libres.dsLibresRq().borrar(0));
    ASSERT_TRUE(libres.GuardarDatos());
    EXPECT_EQ(nombres(QStringLiteral("QZRQ_LIBRES_COT")),
              QStringLiteral("GarantíaS,Número de contratoS"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QZRQ_LIBRES_REQ")), 0);
}

// The grid wrote its copy of a field over what another workstation committed since the window
// read it. A post and a deletion now re-read the field under a lock and refuse one changed or
// removed meanwhile; a change committed between that re-read and the write meets the lock.
TEST_F(LibresTest, AChangeCommittedElsewhereIsNotWrittenOver)
{
    exec(QStringLiteral("UPDATE QZRQ_LIBRES_COT SET REQUERIDO = 'N' WHERE LIBRE_COT_ID = 1"));
    catalogos::TablaEditable &t = libres.dsLibresCot();
    t.ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Contrato"));
    dialogs->clear();
    EXPECT_FALSE(t.post());
    EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
    t.cancelar();
    dialogs->clear();
    EXPECT_FALSE(t.borrar(0));
    EXPECT_EQ(dialogs->lastText(), kMensajeModificado);
    libres.Cerrar();
    EXPECT_EQ(nombres(QStringLiteral("QZRQ_LIBRES_COT")), QStringLiteral("Número de contratoN"));

    // Read again: a change committed between the post's re-read and its write meets the lock.
    ASSERT_TRUE(libres.IniciarVentana());
    {
        test::CambioInterpuesto cambio(
            companyDatabase(),
            test::CambioInterpuesto::Fila{"QZRQ_LIBRES_COT", {{"LIBRE_COT_ID", "1"}}},
            QStringLiteral("REQUERIDO = 'S'"));
        dialogs->clear();
        libres.dsLibresCot().ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Contrato"));
        EXPECT_FALSE(libres.dsLibresCot().post());
        EXPECT_EQ(dialogs->lastText(), kMensajeBloqueo);
        EXPECT_TRUE(cambio.encontroElBloqueo()) << cambio.resultado().toStdString();
        EXPECT_FALSE(cambio.seQuedo());
    }
    libres.dsLibresCot().cancelar();
    ASSERT_TRUE(
        libres.dsLibresCot().ponerValor(0, QStringLiteral("NOMBRE"), QStringLiteral("Contrato")));
    EXPECT_TRUE(libres.GuardarDatos()) << dialogs->lastText().toStdString();
    EXPECT_EQ(nombres(QStringLiteral("QZRQ_LIBRES_COT")), QStringLiteral("ContratoN"));
}

} // namespace

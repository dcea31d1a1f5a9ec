// The ledger's views as the module window registers them: each one opens its editor.
#include "budget/catalogos/ui/Busquedas.h"
#include "budget/catalogos/ui/RegistroCatalogosPresupuesto.h"
#include "budget/catalogos/ui/TfmCentrosCostos.h"
#include "budget/catalogos/ui/TfmCuentasCo.h"
#include "budget/catalogos/ui/TfmTiposCuentas.h"
#include "budget/catalogos/ui/TfmTiposFondos.h"
#include "common/comandos/RegistroComandos.h"
#include "tests/shell/catalogos/CatalogosFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::catalogos;

namespace {

// The name an editor of type `Ventana` shows; nothing when the window is of another type.
template <typename Ventana>
std::optional<QString> nombreEn(QWidget *ventana)
{
    if (auto *editor = qobject_cast<Ventana *>(ventana))
        return editor->eNombre->text();
    return std::nullopt;
}

class RegistroCatalogosPresupuestoTest : public test::CatalogosTest
{
protected:
    // Runs `abrir`, which should show a modal window; `revisar` looks at it (the window shown,
    // or null) before it is closed. False when no window was shown.
    bool conVentana(const std::function<void()> &abrir,
                    const std::function<void(QWidget *)> &revisar)
    {
        bool mostrada = false;
        QTimer::singleShot(0, &ventana, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            revisar(modal);
            if (auto *dialogo = qobject_cast<QDialog *>(modal)) {
                mostrada = true;
                dialogo->reject();
            }
        });
        abrir();
        return mostrada;
    }

    QWidget ventana;
    QList<QPair<QString, QString>> refrescos;
};

TEST_F(RegistroCatalogosPresupuestoTest, EachViewOpensItsEditor)
{
    exec(QStringLiteral("INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) "
                        "VALUES (6101, '6000-61-01', 'Edificación', 'D')"));
    exec(QStringLiteral(
        "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (8401, 'Federal', 'FE')"));
    exec(QStringLiteral("INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) "
                        "VALUES (8501, 8401, 'Obras')"));
    exec(QStringLiteral("INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE, "
                        "CLAVE_TIPO_CUENTA) VALUES (8601, 'Capital', 'CA')"));
    exec(QStringLiteral("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, "
                        "CENTRO_COSTO_ID, CTA_EJERCIDO) VALUES (8701, 6101, 8501, '8.2.5')"));

    RegistroComandos registro;
    ContextoModulo contexto{modulo,
                            &ventana,
                            [this](const QString &campo, const Value &valor) {
                                refrescos << qMakePair(campo, valor.asString());
                            },
                            {},
                            {},
                            {},
                            {}};
    registrarCatalogosPresupuesto(registro, contexto);

    // The editors of a name: "Abrir" shows the row, "Nuevo" an empty window; back on the list
    // it stands on the name shown.
    struct Caso
    {
        Vista vista;
        int id;
        const char *nombre;
        std::optional<QString> (*nombreEditor)(QWidget *);
    };
    const Caso casos[] = {
        {Vista::TiposCuentas, 8601, "Capital", &nombreEn<TfmTiposCuentas>},
        {Vista::Fondos, 8401, "Federal", &nombreEn<TfmTiposFondos>},
        {Vista::CentrosCostos, 8501, "Obras", &nombreEn<TfmCentrosCostos>},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(numeroVista(c.vista));
        const AbridorVista *abridor = registro.abridor(c.vista);
        ASSERT_NE(abridor, nullptr);
        ASSERT_TRUE(abridor->abrir);
        ASSERT_TRUE(abridor->nuevo);
        EXPECT_FALSE(abridor->abrirFila);
        for (const int id : {c.id, 0}) {
            SCOPED_TRACE(id);
            refrescos.clear();
            QString nombre;
            const auto revisar = [&](QWidget *modal) {
                const std::optional<QString> mostrado = c.nombreEditor(modal);
                ASSERT_TRUE(mostrado) << "another window is shown";
                nombre = *mostrado;
            };
            EXPECT_TRUE(conVentana([&] { id ? abridor->abrir(id) : abridor->nuevo(); }, revisar));
            EXPECT_EQ(nombre, id ? QString::fromUtf8(c.nombre) : QString());
            EXPECT_EQ(refrescos,
                      (QList<QPair<QString, QString>>{{QStringLiteral("NOMBRE"), nombre}}));
        }
    }
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->lastText().toStdString();

    // An account opens from the list's row, read afresh: another workstation changed a stage
    // account after the list read it. Back on the list, it stands on the account number.
    const AbridorVista *cuentas = registro.abridor(Vista::CuentasContables);
    ASSERT_NE(cuentas, nullptr);
    EXPECT_FALSE(cuentas->abrir);
    ASSERT_TRUE(cuentas->abrirFila);
    ASSERT_TRUE(cuentas->nuevo);
    const FilaVista fila{{QStringLiteral("CUENTA_CO_AFEC_ID"), 8701},
                         {QStringLiteral("CUENTA_PT"), QStringLiteral("6000-61-01")},
                         {QStringLiteral("CTA_EJERCIDO"), QStringLiteral("8.2.5")}};
    exec(QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_EJERCIDO = '8.2.9' "
                        "WHERE CUENTA_CO_AFEC_ID = 8701"));
    refrescos.clear();
    EXPECT_TRUE(conVentana([&] { cuentas->abrirFila(fila); },
                           [&](QWidget *modal) {
                               auto *cuenta = qobject_cast<TfmCuentasCo *>(modal);
                               ASSERT_NE(cuenta, nullptr);
                               EXPECT_EQ(cuenta->ModoApertura, 2);
                               EXPECT_EQ(cuenta->eNomCuenta->text(), QStringLiteral("Edificación"));
                               EXPECT_EQ(cuenta->dbEjercido->text(), QStringLiteral("8.2.9"));
                           }));
    EXPECT_EQ(refrescos, (QList<QPair<QString, QString>>{
                             {QStringLiteral("CUENTA_PT"), QStringLiteral("6000-61-01")}}));

    // "Nuevo" starts from the host's chart.
    EXPECT_TRUE(conVentana(
        [&] { cuentas->nuevo(); },
        [](QWidget *modal) { EXPECT_NE(qobject_cast<TfmCuentasCo_Sel *>(modal), nullptr); }));
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->lastText().toStdString();
}

} // namespace

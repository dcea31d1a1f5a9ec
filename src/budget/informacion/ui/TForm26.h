#pragma once

#include "budget/informacion/ImportesUsuarios.h"
#include "common/ui/VentanaModulo.h"

#include <functional>
#include <vector>

class QLineEdit;
class QTableWidget;
class QToolButton;

namespace rq {
class Database;
}

namespace rq::presupuesto {

// "Configuración de importes": one host user's two amount ranges of request authorisation.
class TForm27 : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TForm27(Database &database, QWidget *parent = nullptr);

    int UsuarioSelId = 0;
    QString UsuarioSelNombre;

    QLineEdit *eDeA1;
    QLineEdit *eHastaA1;
    QLineEdit *eDeA2;
    QLineEdit *eHastaA2;
    QToolButton *tbGuardar;
    QToolButton *tbSalir;

    void FormShow() override;
    void tbGuardarClick();
    void tbSalirClick();

private:
    Database &m_database;
    RangosUsuario m_leidos;
};

// "Presupuestos por usuario": the host users with their two amount ranges; "Abrir" edits the
// current user's.
class TForm26 : public VentanaModulo
{
    Q_OBJECT
public:
    // The configuration database's transaction the user list is read in.
    using FuenteUsuarios = std::function<Transaction &()>;
    TForm26(Database &database, FuenteUsuarios usuarios, QWidget *parent = nullptr);

    QTableWidget *dbgUsuarios;
    QTableWidget *dbgImportes;
    QToolButton *tbAbrir;
    QToolButton *tbSalir;
    TForm27 &form27() { return *m_form27; }
    const std::vector<UsuarioImportes> &usuarios() const { return m_usuarios; }

    void FormShow() override;
    // Reads every listed user's ranges again, each beside its own user.
    void Importes();
    void AbrirImportesUsuario();
    void tbSalirClick();

private:
    Database &m_database;
    FuenteUsuarios m_fuenteUsuarios;
    std::vector<UsuarioImportes> m_usuarios;
    TForm27 *m_form27;
};

} // namespace rq::presupuesto

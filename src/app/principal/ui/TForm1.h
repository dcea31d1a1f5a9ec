#pragma once

#include "common/comandos/RegistroComandos.h"
#include "db/Database.h"
#include "db/Value.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolBar;
class QToolBox;
class QWidget;

namespace rq {

class Modulo;
class TfmCambioPerCap;
class TfmConfigConexion;
class ListaRegistros;
class TfmFiltros;
class TfmFiltroDepartamento;
class TfmPersonalizarVista;

// The module window: menus, tool bar, outlook bar and status bar over the company session that
// `Modulo` holds; the start-up of a company session and the close paths. Commands whose windows
// are not part of the program yet stay visible and disabled.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    static const QString kCaption;

    // `login` is the login window (for "Cambiar de  empresa"); may be null in tests.
    TForm1(Modulo &modulo, TfmConfigConexion *login, QWidget *parent = nullptr);
    ~TForm1() override;

    // The start-up of a company session, step by step. False when a check ended the program:
    // `terminar` was emitted and nothing of the session was written.
    bool IniciarModulo();
    void ConfigurarListas();
    void ConfigurarPresupuestos();
    void MostrarPresupuestos(bool mostrar);
    void MostrarPeriodo();
    void AbrirCentroReportes();
    // The government budget reports over the budget period ("V" preview, "I" print).
    void ImprimirReporte(const QString &nombre, const QString &modo);
    // "Tiempo de uso del sistema": previewed with the idle auto-close off meanwhile.
    void ReporteUsoSistema();
    void CambiarDeEmpresa();
    // "Salir" of the menu and the tool bar: asks, then closes through the close path.
    void Salir();

    // The commands and view editors registered with the window (its own and the features').
    const RegistroComandos &registro() const { return m_registro; }
    // A command of the menu or the outlook bar, or of the tool bar by its path
    // ("ToolBar2/Nuevo"). Null for an unknown path.
    QAction *accion(IdComando id) const;
    QAction *accion(const QString &ruta) const;
    // Replaces the work of a registered command, keeping its permission key (tests watch a
    // command with it). Throws std::logic_error for a command never registered.
    void setAccion(IdComando id, std::function<void()> trabajo);

    QToolBox *OutlookBar1() const { return m_outlook; } // the pages of views and commands
    QListWidget *pagina(const QString &titulo) const;
    QListWidgetItem *elemento(const QString &ruta) const;
    QString panel(int i) const;
    QToolBar *ToolBar2() const { return m_toolBar; } // "Nuevo", "Abrir", ..., "Salir"

    // The central list and what the module window asks of it (tests may replace the hooks).
    ListaRegistros &lista() { return *m_lista; }
    void setListaCentral(QWidget *lista);
    std::function<void(Vista vista)> CambiarVista;
    std::function<void()> ConfigurarListaCentral; // status menu, filters from the settings file
    std::function<void()> GuardarFiltros;
    std::function<std::optional<Vista>()> vistaActual;
    // The company database is about to be detached (change of company): the list lets go of
    // its rows.
    void antesDeDesconectar();
    // Status texts of the company connection (the login sets them).
    void mostrarConexion(const QString &panel0, const QString &panel1, const QString &hint);

Q_SIGNALS:
    // The program must end now.
    void terminar();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Entrada
    {
        QAction *accion = nullptr;
        QString clave;
        QString mensaje;
        std::function<void()> trabajo;
    };

    QAction *comando(QMenu *menu, const QString &ruta, const QString &texto);
    // The place of a registrable command, under `menu` (or for the outlook bar when null).
    QAction *lugar(QMenu *menu, IdComando id);
    void comandoRegistrado(const Comando &comando);
    void registrarPropios();
    void setAccion(const QString &ruta, std::function<void()> trabajo);
    void construirMenu();
    void construirBarra();
    void construirOutlook();
    void enlazarLista();
    void vistaCambiada(Vista vista);
    // Reopens the list after an editor closed and puts it on the row edited.
    void refrescarLista(const QString &campo, const Value &valor);
    void ejecutar(const QString &ruta);
    void elementoActivado(QListWidgetItem *item);
    void mostrarVista(Vista vista, bool periodo);
    void cierreAutomatico();
    void finalizarSesion();

    Modulo &m_modulo;
    TfmConfigConexion *m_login;
    QToolBox *m_outlook = nullptr;
    QToolBar *m_toolBar = nullptr;
    QListWidget *m_paginaPresupuestos = nullptr;
    QLabel *m_panels[3] = {};
    RegistroComandos m_registro;
    std::unique_ptr<ContextoModulo> m_contexto;
    QHash<QString, Entrada> m_comandos;
    QHash<QString, QListWidgetItem *> m_elementos;
    // True once a session of this company was written to the usage log: only then is it ended
    // and the list filter saved when the window closes.
    // The module window's small dialogs, one instance each.
    TfmCambioPerCap *m_fmCambioPerCap = nullptr;
    ListaRegistros *m_lista = nullptr;
    TfmFiltros *m_fmFiltros = nullptr;
    TfmFiltroDepartamento *m_fmFiltroDepartamento = nullptr;
    TfmPersonalizarVista *m_fmPersonalizarVista = nullptr;
    bool m_sesionIniciada = false;
    bool m_cerrando = false;
};

} // namespace rq

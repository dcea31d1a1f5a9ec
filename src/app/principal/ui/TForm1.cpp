/*
 * Builds and runs the module's main window: menu bar, tool bar, a side bar of pages, the central
 * record list and three status panels. Every command has a place keyed by its path in m_comandos.
 * comando creates the place disabled, and it is enabled once its work arrives from the registry
 * through comandoRegistrado or from setAccion. Menus, tool buttons and side-bar items all run
 * through ejecutar, which checks the permission key first, while side-bar items naming a view in
 * kItemsVista switch the central list instead. After login IniciarModulo starts the module and a
 * usage session, which closing, changing company or the idle close end once.
 */
#include "app/principal/ui/TForm1.h"
#include "app/principal/ui/Funcionalidades.h"
#include "common/textos/LimiteTexto.h"

#include "budget/motor/MotorPresupuesto.h"

#include "common/errores/MensajeError.h"
#include "common/ui/Iconos.h"
#include "common/ui/TamanoVentana.h"
#include "common/impresion/ReportPrinting.h"
#include "common/permisos/ClavesPermiso.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"
#include "session/login/Sesion.h"
#include "session/login/ui/TfmConfigConexion.h"
#include "common/modulo/Modulo.h"
#include "shell/dialogos/ui/TfmFiltroDepartamento.h"
#include "shell/dialogos/ui/TfmFiltros.h"
#include "shell/dialogos/ui/TfmPersonalizarVista.h"
#include "shell/vistas/AjustesLista.h"
#include "shell/vistas/ControlLista.h"
#include "shell/vistas/ui/ListaRegistros.h"
#include "shell/dialogos/ui/TfmCambioPerCap.h"
#include "app/principal/ReportesModulo.h"
#include "shell/schema/ModuleSchema.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolBox>
#include <QVBoxLayout>

namespace rq {

const QString TForm1::kCaption = QStringLiteral("Módulo de Requisiciones   V2.00.15");

namespace {

const QString kPaginaDocumentos = QStringLiteral("Documentos");
const QString kPaginaPresupuestos = QStringLiteral("Presupuestos gubernamentales");
const QString kPaginaCatalogos = QStringLiteral("Catálogos");
const QString kPaginaListas = QStringLiteral("Listas");
const QString kSalirPregunta = QStringLiteral("¿Desea salir completamente de la aplicación?");
const LugarError kErrorComando{QStringLiteral("No fue posible completar la operación."), {}, true};
const LugarError kErrorInicio{QStringLiteral("Ocurrió un error al iniciar el módulo."), {}, true};
const LugarError kErrorSesion{
    QStringLiteral("No fue posible registrar el uso del sistema."), {}, true};

// Outlook items that switch the central list: their view, and whether "Periodo de la vista"
// applies to it.
struct ItemVista
{
    const char *ruta;
    Vista vista;
    bool periodo;
};
// elementoActivado compares an item's stored path with these strings, so each must equal a page
// title, a slash and the item text built in construirOutlook; a path missing here is run as a
// command.
const ItemVista kItemsVista[] = {
    {"Documentos/Solicitudes de cotización", Vista::Cotizaciones, true},
    {"Documentos/Requisiciones", Vista::Requisiciones, true},
    {"Presupuestos gubernamentales/Cuentas contables", Vista::CuentasContables, false},
    {"Presupuestos gubernamentales/Centros de costos", Vista::CentrosCostos, false},
    {"Presupuestos gubernamentales/Fondos", Vista::Fondos, false},
    {"Presupuestos gubernamentales/Tipos de cuentas", Vista::TiposCuentas, false},
    {"Catálogos/Requisitantes", Vista::Requisitantes, false},
    {"Catálogos/Departamentos", Vista::Departamentos, false},
};

} // namespace

TForm1::TForm1(Modulo &modulo, TfmConfigConexion *login, QWidget *parent)
    : QMainWindow(parent)
    , m_modulo(modulo)
    , m_login(login)
{
    setWindowTitle(kCaption);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *cabecera = new QLabel(QStringLiteral("Módulo de Requisiciones"), central);
    cabecera->setObjectName(QStringLiteral("lblCabecera"));
    QFont font = cabecera->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    cabecera->setFont(font);
    layout->addWidget(cabecera);
    layout->addStretch(1); // the central list takes this place
    setCentralWidget(central);

    m_fmCambioPerCap = new TfmCambioPerCap(this);

    m_fmFiltros = new TfmFiltros(this);
    m_fmFiltroDepartamento = new TfmFiltroDepartamento(this);
    m_fmPersonalizarVista = new TfmPersonalizarVista(this);

    // Order matters here. alRegistrar is set before any registration. The menu, tool bar and side
    // bar create every place before registrarPropios and the features register, because
    // comandoRegistrado uses the place's action. The list and enlazarLista come before the
    // context, whose callbacks call into them.
    m_registro.alRegistrar = [this](const Comando &c) { comandoRegistrado(c); };
    construirMenu();
    construirBarra();
    construirOutlook();
    m_lista = new ListaRegistros(m_modulo, central);
    m_lista->control().setRegistro(&m_registro);
    setListaCentral(m_lista);
    enlazarLista();
    registrarPropios();
    // The features register here; a refused registration stops the program at start
    // (ErrorRegistro). Their handlers keep the context, so it lives as long as the window.
    m_contexto = std::make_unique<ContextoModulo>(ContextoModulo{
        m_modulo, this,
        [this](const QString &campo, const Value &valor) { refrescarLista(campo, valor); },
        [this]() -> std::optional<Vista> { return vistaActual ? vistaActual() : std::nullopt; },
        [this](Vista vista) {
            if (CambiarVista)
                CambiarVista(vista);
        },
        [this] { ConfigurarListas(); }, [this](bool mostrar) { MostrarPresupuestos(mostrar); },
        [this] { MostrarPeriodo(); },
        [this](std::function<void()> requisicion, std::function<void()> cotizacion) {
            m_lista->acciones().buscarRequisicion = std::move(requisicion);
            m_lista->acciones().buscarCotizacion = std::move(cotizacion);
        },
        [this](const QString &campo, const Value &valor) {
            ControlLista &control = m_lista->control();
            control.localizar(campo, valor);
            const int fila = control.filaActual();
            // The outcome depends on the value actually found: the callback opens the record and
            // returns true only when the current row's field equals valor as text, and a miss or
            // no current row gives false.
            if (fila < 0 || !(control.modelo().valor(fila, campo).asString() == valor.asString()))
                return false;
            control.AbrirRegistro();
            return true;
        }});
    registrarFuncionalidades(m_registro, *m_contexto);

    // Panels 0 and 1 take the connection texts from mostrarConexion, and panel 2, the only one
    // that stretches, takes the period from MostrarPeriodo.
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        statusBar()->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    // Modulo's idle signal ends the program through cierreAutomatico.
    connect(&m_modulo, &Modulo::cierreAutomatico, this, &TForm1::cierreAutomatico);
}

TForm1::~TForm1() = default;

QAction *TForm1::comando(QMenu *menu, const QString &ruta, const QString &texto)
{
    // With no menu, the action belongs to the window alone and is placed by the caller, in the
    // tool bar or behind a side-bar item.
    QAction *action = menu ? menu->addAction(texto) : new QAction(texto, this);
    action->setEnabled(false); // until its work is given
    Entrada c;
    c.accion = action;
    m_comandos.insert(ruta, c);
    // The path, not the work, is captured, so ejecutar runs whatever work the entry holds when
    // triggered.
    connect(action, &QAction::triggered, this, [this, ruta] { ejecutar(ruta); });
    return action;
}

QAction *TForm1::lugar(QMenu *menu, IdComando id)
{
    const QString ruta = rutaComando(id);
    // The shown text is the path's last segment: a path "A/B/C" shows as "C".
    return comando(menu, ruta, ruta.section(u'/', -1));
}

void TForm1::comandoRegistrado(const Comando &c)
{
    const QString ruta = rutaComando(c.id);
    // The place must already exist from comando, since its action is used right away.
    Entrada &e = m_comandos[ruta];
    e.clave = c.clave;
    e.mensaje = c.mensaje;
    e.trabajo = c.trabajo;
    e.accion->setEnabled(true);
    // The side-bar item with the same path, if any, is enabled together with the action.
    if (QListWidgetItem *item = m_elementos.value(ruta))
        item->setFlags(item->flags() | Qt::ItemIsEnabled);
}

void TForm1::construirMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Salir and Informacion sit directly on the menu bar as actions, not as menus.
    bar->addAction(lugar(nullptr, IdComando::Salir));

    QMenu *herramientas = bar->addMenu(QStringLiteral("Herramientas"));
    QMenu *presupuestos = herramientas->addMenu(QStringLiteral("Presupuestos gubernamentales"));
    presupuestos->setObjectName(QStringLiteral("mnuPresupuestos"));
    QMenu *estado = presupuestos->addMenu(QStringLiteral("Reportes de estado del ejecicio"));
    for (IdComando id :
         {IdComando::ReportePresupuestoCapitulo, IdComando::ReportePresupuestoObjetoGasto,
          IdComando::ReportePresupuestoPrograma})
        lugar(estado, id);
    for (IdComando id :
         {IdComando::RecalculoSaldos, IdComando::RevisarPendientes,
          IdComando::ImportarCuentasContables, IdComando::CuentasPorLinea, IdComando::CrearPolizas,
          IdComando::AcumuladosPorMes, IdComando::RegistroGastos})
        lugar(presupuestos, id);
    for (IdComando id :
         {IdComando::PresupuestosPorUsuario, IdComando::CambiarEmpresa,
          IdComando::DatosParticulares, IdComando::CentroReportes, IdComando::ConfigurarImpresora,
          IdComando::InicializarModulo, IdComando::PermisosUsuarios, IdComando::PreferenciasModulo})
        lugar(herramientas, id);
    lugar(bar->addMenu(QStringLiteral("Funciones")), IdComando::CancelacionMasiva);
    QMenu *reportes = bar->addMenu(QStringLiteral("Reportes"));
    for (IdComando id : {IdComando::ComparativoPrecios, IdComando::ComparativoFechas,
                         IdComando::TiempoUsoSistema, IdComando::OtrosReportes})
        lugar(reportes, id);
    bar->addAction(lugar(nullptr, IdComando::Informacion));
}

void TForm1::registrarPropios()
{
    auto registrar = [this](IdComando id, std::function<void()> trabajo,
                            const char *clave = nullptr, const char *mensaje = nullptr) {
        m_registro.registrar({id, clave ? QString::fromLatin1(clave) : QString(),
                              mensaje ? QString::fromUtf8(mensaje) : QString(),
                              std::move(trabajo)});
    };
    registrar(IdComando::Salir, [this] { Salir(); });
    registrar(IdComando::CambiarEmpresa, [this] { CambiarDeEmpresa(); });
    // Report commands are registered only when a report runner is installed; otherwise their
    // places stay disabled. Each budget template prints in mode "V" through ImprimirReporte.
    if (reportRunner()) {
        const struct
        {
            IdComando id;
            const char *plantilla;
        } gobierno[] = {
            {IdComando::ReportePresupuestoCapitulo, "PptoEgresosxCapGto"},
            {IdComando::ReportePresupuestoObjetoGasto, "PptoEgresosxCOG"},
            {IdComando::ReportePresupuestoPrograma, "PptoEgresosxPrograma"},
        };
        for (const auto &g : gobierno) {
            const QString plantilla = QString::fromLatin1(g.plantilla);
            registrar(g.id, [this, plantilla] { ImprimirReporte(plantilla, QStringLiteral("V")); });
        }
        registrar(IdComando::TiempoUsoSistema, [this] { ReporteUsoSistema(); });
    }
    // The report program command is registered in every case, since it starts a separate program
    // and does not print through the runner.
    registrar(IdComando::CentroReportes, [this] { AbrirCentroReportes(); });
}

void TForm1::construirBarra()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar2"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar2"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    struct Boton
    {
        const char *nombre;
        const char *texto;
    };
    // The tool bar belongs to the module window itself. "Cambiar período"'s key (425) is
    // tested by the capture-period routine.
    const Boton botones[] = {
        {"ToolButton1", "Nuevo"},
        {"ToolButton2", "Abrir"},
        {"ToolButton5", "Periodo de la vista"},
        {"ToolButton3", "Cambiar período"},
        {"ToolButton4", "Salir"},
    };
    // Each button's path is "ToolBar2/" plus its text, and the text also picks the icon.
    // enlazarLista, vistaCambiada and MostrarPresupuestos address the buttons by these paths, so
    // changing a text means changing those paths too.
    for (const Boton &b : botones) {
        const QString texto = QString::fromUtf8(b.texto);
        QAction *action = comando(nullptr, QStringLiteral("ToolBar2/") + texto, texto);
        action->setObjectName(QString::fromLatin1(b.nombre));
        action->setToolTip(texto);
        action->setIcon(ui::iconoComando(texto, this));
        m_toolBar->addAction(action);
    }
    // Salir and Cambiar período get their work here; Nuevo, Abrir and Periodo de la vista get
    // theirs in enlazarLista.
    setAccion(QStringLiteral("ToolBar2/Salir"), [this] { Salir(); });
    setAccion(QStringLiteral("ToolBar2/Cambiar período"),
              [this] { CambiarPeriodoCaptura(*m_fmCambioPerCap); });
}

void TForm1::construirOutlook()
{
    auto *dock = new QToolBar(QStringLiteral("OutlookBar1"), this);
    dock->setObjectName(QStringLiteral("OutlookBarDock"));
    dock->setMovable(false);
    m_outlook = new QToolBox(dock);
    m_outlook->setObjectName(QStringLiteral("OutlookBar1"));
    dock->addWidget(m_outlook);
    addToolBar(Qt::LeftToolBarArea, dock);

    // An item is a view of the central list (kItemsVista) or a command.
    auto pagina = [&](const QString &titulo, std::initializer_list<const char *> vistas,
                      std::initializer_list<IdComando> comandos) {
        auto *lista = new QListWidget(m_outlook);
        lista->setObjectName(titulo);
        lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto agregar = [&](const QString &ruta) {
            auto *item = new QListWidgetItem(ruta.section(u'/', -1), lista);
            item->setData(Qt::UserRole, ruta);
            m_elementos.insert(ruta, item);
            return item;
        };
        // View items are enabled from the start, since they need no registered work.
        for (const char *texto : vistas)
            agregar(titulo + u'/' + QString::fromUtf8(texto));
        for (IdComando id : comandos) {
            QListWidgetItem *item = agregar(rutaComando(id));
            // Each command item gets its place here and starts disabled; registration or setAccion
            // later enables it by the shared path.
            lugar(nullptr, id);
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
        connect(lista, &QListWidget::itemClicked, this, &TForm1::elementoActivado);
        connect(lista, &QListWidget::itemActivated, this, &TForm1::elementoActivado);
        m_outlook->addItem(lista, titulo);
    };
    pagina(kPaginaDocumentos, {"Solicitudes de cotización", "Requisiciones"},
           {IdComando::SeguimientoRequisiciones, IdComando::OrdenesAbiertas,
            IdComando::CuboCotizaciones, IdComando::CuboRequisiciones});
    // "Movimientos" comes first on its page.
    {
        // Movimientos goes in through pagina, and the four view items are appended by hand
        // afterwards, because pagina adds views before commands.
        pagina(kPaginaPresupuestos, {}, {IdComando::Movimientos});
        QListWidget *lista = this->pagina(kPaginaPresupuestos);
        for (const char *texto :
             {"Cuentas contables", "Centros de costos", "Fondos", "Tipos de cuentas"}) {
            const QString ruta = kPaginaPresupuestos + u'/' + QString::fromUtf8(texto);
            auto *item = new QListWidgetItem(QString::fromUtf8(texto), lista);
            item->setData(Qt::UserRole, ruta);
            m_elementos.insert(ruta, item);
        }
    }
    pagina(kPaginaCatalogos, {"Requisitantes", "Departamentos"}, {});
    pagina(kPaginaListas, {},
           {IdComando::Prioridades, IdComando::ClasificacionDocumentos,
            IdComando::ClasificacionDetalle, IdComando::ArticulosPorDepartamento,
            IdComando::PresupuestosPorUnidades});
    // Artículos por departamento keeps its place and can be registered, but its item is never
    // shown.
    elemento(rutaComando(IdComando::ArticulosPorDepartamento))->setHidden(true);
}

void TForm1::refrescarLista(const QString &campo, const Value &valor)
{
    // The list is reloaded before locating, so a record just written can be found.
    m_lista->control().RefrescarLista();
    m_lista->control().localizar(campo, valor);
}

QAction *TForm1::accion(const QString &ruta) const
{
    auto it = m_comandos.constFind(ruta);
    return it == m_comandos.constEnd() ? nullptr : it->accion;
}

QAction *TForm1::accion(IdComando id) const
{
    return accion(rutaComando(id));
}

void TForm1::setAccion(IdComando id, std::function<void()> trabajo)
{
    // An id the registry never received throws std::logic_error, so work cannot be attached to a
    // command without its registered key and message.
    if (!m_registro.comando(id))
        throw std::logic_error("command not registered: " + rutaComando(id).toStdString());
    setAccion(rutaComando(id), std::move(trabajo));
}

void TForm1::setAccion(const QString &ruta, std::function<void()> trabajo)
{
    auto it = m_comandos.find(ruta);
    // A path with no place throws, so a mistyped tool button path fails while the window is built.
    if (it == m_comandos.end())
        throw std::logic_error("unknown command: " + ruta.toStdString());
    it->trabajo = std::move(trabajo);
    it->accion->setEnabled(true);
    if (QListWidgetItem *item = m_elementos.value(ruta))
        item->setFlags(item->flags() | Qt::ItemIsEnabled);
}

QListWidget *TForm1::pagina(const QString &titulo) const
{
    // Pages are found by title; a page taken out of the bar, such as the budget page, gives null.
    for (int i = 0; i < m_outlook->count(); ++i) {
        if (m_outlook->itemText(i) == titulo)
            return qobject_cast<QListWidget *>(m_outlook->widget(i));
    }
    return nullptr;
}

QListWidgetItem *TForm1::elemento(const QString &ruta) const
{
    return m_elementos.value(ruta);
}

QString TForm1::panel(int i) const
{
    // i must be 0, 1 or 2.
    return m_panels[i]->text();
}

void TForm1::setListaCentral(QWidget *lista)
{
    auto *layout = static_cast<QVBoxLayout *>(centralWidget()->layout());
    // The stretch must still be the last layout item, as the constructor leaves it; takeAt removes
    // it and the delete frees it.
    delete layout->takeAt(layout->count() - 1); // the stretch kept for the list
    layout->addWidget(lista, 1);
}

void TForm1::enlazarLista()
{
    ListaRegistros *lista = m_lista;
    // These function members give code that only knows TForm1 a way into the list; they capture
    // the list pointer, so they work only while the list exists.
    CambiarVista = [lista](Vista vista) { lista->CambiarVista(vista); };
    ConfigurarListaCentral = [lista] {
        lista->ConfigurarMenusLista();
        lista->CargarFiltros();
    };
    GuardarFiltros = [lista] { lista->GuardarFiltros(); };
    vistaActual = [lista] { return lista->control().vistaActual(); };
    connect(lista, &ListaRegistros::vistaCambiada, this,
            [this](Vista vista, const QString &) { vistaCambiada(vista); });

    setAccion(QStringLiteral("ToolBar2/Nuevo"), [lista] { lista->ToolButton1Click(); });
    setAccion(QStringLiteral("ToolBar2/Abrir"), [lista] { lista->AbrirRegistro(); });
    setAccion(QStringLiteral("ToolBar2/Periodo de la vista"), [this, lista] {
        FiltroVista &filtro = lista->control().filtro();
        // The dialog edits a copy of the period. The list's filter changes only when the dialog is
        // accepted, and then the current view is shown again with it.
        PeriodoVista periodo{filtro.TipoFiltro, filtro.FechaIniFiltro, filtro.FechaFinFiltro};
        if (m_fmFiltros->Editar(periodo)) {
            filtro.TipoFiltro = periodo.TipoFiltro;
            filtro.FechaIniFiltro = periodo.FechaIniFiltro;
            filtro.FechaFinFiltro = periodo.FechaFinFiltro;
            if (const std::optional<Vista> vista = lista->control().vistaActual())
                lista->CambiarVista(*vista);
        }
    });

    AccionesLista &a = lista->acciones();
    a.personalizarVista = [this, lista](const QString &titulo, QList<ColumnaItem> &items) {
        DescripcionVista descripcion;
        const std::optional<Vista> vista = lista->control().vistaActual();
        // A list with no current view is described with number -1.
        descripcion.numero = vista ? numeroVista(*vista) : -1;
        descripcion.titulo = titulo;
        for (const ColumnaItem &item : items) {
            ColumnaElegible columna;
            columna.campo = item.caption;
            columna.titulo = item.caption;
            columna.fija = item.fija;
            descripcion.columnas << columna;
        }
        m_fmPersonalizarVista->CargarVista(descripcion);
        m_fmPersonalizarVista->exec();
        if (!m_fmPersonalizarVista->Aceptado)
            return false;
        const auto &elementos = m_fmPersonalizarVista->columnas().elementos();
        // Dialog rows match the list's columns by position. A fixed column stays visible whatever
        // its mark, and columns beyond the dialog's rows keep their visibility. A cancelled dialog
        // has already returned false with the columns unchanged.
        for (int i = 0; i < items.size() && i < elementos.size(); ++i)
            items[i].visible = items[i].fija || elementos[i].marcado;
        return true;
    };
    a.filtrarDepartamento = [this](const QString &actual) -> std::optional<QString> {
        QString filtro = actual;
        // Cancelling gives nullopt, so the caller keeps its department filter.
        if (m_fmFiltroDepartamento->Editar(filtro))
            return filtro;
        return std::nullopt;
    };
    // The one-account recalculation over the budget period, in a transaction of its own. The
    // engine always stores the figures here; ES_SUSPEND only chose how they came back.
    a.recalcularImportesCuenta = [this](int cuentaId, int centroCostoId, const QString &) {
        // The recalculation uses the budget period held by Modulo; a failure is shown to the user
        // and returned to the list as false.
        const presupuesto::ResultadoRecalculo r = presupuesto::RecalcularImportesCuenta(
            m_modulo.IBDatabase1, cuentaId, centroCostoId, m_modulo.FechaIniPeriodo,
            m_modulo.FechaFinPeriodo);
        if (!r.ok)
            dialogs().information(r.mensaje);
        return r.ok;
    };
}

void TForm1::vistaCambiada(Vista vista)
{
    // Periodo de la vista applies only to the two document views; Nuevo and Abrir follow what the
    // list reports as available for the new view.
    const bool documentos = vista == Vista::Requisiciones || vista == Vista::Cotizaciones;
    accion(QStringLiteral("ToolBar2/Periodo de la vista"))->setEnabled(documentos);
    accion(QStringLiteral("ToolBar2/Nuevo"))->setEnabled(m_lista->control().nuevoDisponible());
    accion(QStringLiteral("ToolBar2/Abrir"))->setEnabled(m_lista->control().abrirDisponible());
}

void TForm1::antesDeDesconectar()
{
    m_lista->control().CerrarLista();
}

void TForm1::mostrarConexion(const QString &panel0, const QString &panel1, const QString &hint)
{
    m_panels[0]->setText(panel0);
    m_panels[1]->setText(panel1);
    statusBar()->setToolTip(hint);
}

void TForm1::ejecutar(const QString &ruta)
{
    // The entry is copied, so the work runs from the copy even if the entry changes meanwhile; an
    // unknown path yields an entry without work and nothing happens.
    const Entrada c = m_comandos.value(ruta);
    if (!c.trabajo)
        return;
    try {
        // An empty key means no permission check; a permission level below 1 shows the command's
        // message instead of running it.
        if (!c.clave.isEmpty() && m_modulo.TienePermiso(c.clave) < 1) {
            dialogs().information(c.mensaje);
            return;
        }
        c.trabajo();
    } catch (const DbError &e) {
        avisarError(e, kErrorComando);
    }
}

void TForm1::elementoActivado(QListWidgetItem *item)
{
    // Disabled items do nothing even when activated from the keyboard; clicks and activations both
    // arrive here.
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const QString ruta = item->data(Qt::UserRole).toString();
    for (const ItemVista &v : kItemsVista) {
        if (ruta == QString::fromUtf8(v.ruta)) {
            mostrarVista(v.vista, v.periodo);
            return;
        }
    }
    ejecutar(ruta);
}

void TForm1::mostrarVista(Vista vista, bool periodo)
{
    accion(QStringLiteral("ToolBar2/Periodo de la vista"))->setEnabled(periodo);
    // Choosing a view counts as activity for the automatic close.
    m_modulo.ReiniciarCierreAut();
    if (CambiarVista)
        CambiarVista(vista);
}

bool TForm1::IniciarModulo()
{
    // Dates as "dd/mm/yyyy" and "." decimals come from one place (db/Formats.h) for the whole
    // process; nothing to set here.
    m_sesionIniciada = false;
    {
        // The schema object exists only for the check; any result other than Continue ends the
        // program.
        ModuleSchema schema(m_modulo.IBDatabase1);
        if (schema.checkAtStartup() != ModuleSchema::StartupCheck::Continue) {
            // The program ends after the check's message. Nothing of a session was written, so
            // nothing is closed and the saved list filter stays as it was.
            m_cerrando = true;
            Q_EMIT terminar();
            return false;
        }
    }
    try {
        // Each group of start-up steps has its own catch, so a failed period or preference read is
        // reported and the start goes on with the next group.
        m_modulo.CargarPeriodoPresupuesto();
        MostrarPeriodo();
        m_modulo.CargarPeriodoCaptura();
    } catch (const DbError &e) {
        avisarError(e, kErrorInicio);
    }
    // The list's menus and saved filters are loaded before the list preferences and the budget
    // page are applied.
    if (ConfigurarListaCentral)
        ConfigurarListaCentral();
    try {
        ConfigurarListas();
        ConfigurarPresupuestos();
        m_modulo.ConfigurarCierreAut();
    } catch (const DbError &e) {
        avisarError(e, kErrorInicio);
    }
    // Every start shows the Documentos page and the request view, with the period button enabled.
    m_outlook->setCurrentWidget(pagina(kPaginaDocumentos));
    mostrarVista(Vista::Cotizaciones, true);
    try {
        m_modulo.RegistrarUsoSistema(QStringLiteral("ESS"));
        // The flag is set only after the start record is written, so finalizarSesion writes an end
        // only for a session that began.
        m_sesionIniciada = true;
    } catch (const DbError &e) {
        avisarError(e, kErrorSesion);
    }
    m_modulo.ConfigurarNotificacionesAut();
    if (m_modulo.HabPresupuestos) {
        const auto recalcular = [this] {
            if (const std::optional<DbError> falla = m_modulo.RecalcularRecepcionesPend())
                avisarError(*falla, {kErrorRecepcionesPendientes, {}, true});
        };
        try {
            // With 50 or more pending receipts the user is asked first: 50 asks, 49 recalculates
            // at once. Declining leaves them pending and shows the recommendation. A recalculation
            // failure comes back as a value, while the catch covers reading the count.
            if (m_modulo.RecepcionesPendientes() > 49) {
                if (dialogs().question(QStringLiteral(
                        "Existen más de 50 documentos pendientes por recalcular, este proceso puede "
                        "ser tardado.\r¿Desea continuar con el proceso?"))) {
                    recalcular();
                } else {
                    dialogs().information(QStringLiteral(
                        "Recomendación: Realizar un recálculo de saldos de cuentas contables en el "
                        "menú Herramientas -> Presupuestos -> Recálculo de saldos de presupuestos."));
                }
            } else {
                recalcular();
            }
        } catch (const DbError &e) {
            avisarError(e, {kErrorRecepcionesPendientes, {}, true});
        }
    }
    return true;
}

void TForm1::ImprimirReporte(const QString &nombre, const QString &modo)
{
    reportRunner()->ImprimirReporte(
        nombre, modo,
        llamadaReportePresupuesto(nombre, m_modulo.FechaIniPeriodo, m_modulo.FechaFinPeriodo));
}

void TForm1::ReporteUsoSistema()
{
    // Automatic closing is off while the usage report prints and is turned on again after it.
    m_modulo.HabilitarCierreAut(false);
    reportRunner()->ImprimirReporte(QStringLiteral("UsoSistema"), QStringLiteral("V"));
    m_modulo.HabilitarCierreAut(true);
}

void TForm1::MostrarPeriodo()
{
    m_panels[2]->setText(m_modulo.MostrarPeriodo());
}

void TForm1::ConfigurarListas()
{
    // Each classification list is shown only when its preference is exactly "S"; any other value,
    // empty included, hides it.
    elemento(QStringLiteral("Listas/Clasificación documentos"))
        ->setHidden(m_modulo.LeerPreferencia(QStringLiteral("CL1")) != QStringLiteral("S"));
    elemento(QStringLiteral("Listas/Clasificación detalle documentos"))
        ->setHidden(m_modulo.LeerPreferencia(QStringLiteral("CL2")) != QStringLiteral("S"));
    m_modulo.ProvDetalle =
        m_modulo.LeerPreferencia(QStringLiteral("PROV_DETALLE")) == QStringLiteral("S");
}

void TForm1::ConfigurarPresupuestos()
{
    MostrarPresupuestos(m_modulo.LeerPreferencia(QStringLiteral("HAB_PRESUPUESTOS")) ==
                        QStringLiteral("S"));
}

void TForm1::MostrarPresupuestos(bool mostrar)
{
    // The module's switch is set first; the pending-receipt step of IniciarModulo reads it.
    m_modulo.HabPresupuestos = mostrar;
    // The page is taken out of the bar, not just disabled, when budgets are off.
    if (!m_paginaPresupuestos)
        m_paginaPresupuestos = pagina(kPaginaPresupuestos);
    const int indice = m_outlook->indexOf(m_paginaPresupuestos);
    if (!mostrar && indice >= 0) {
        // The bar leaves the scroll area it wrapped the page in alive and still watching the
        // page: once the page is put back in a new one, the two would resize it in turn
        // without end. Dropped with the page's removal.
        QWidget *visor = m_paginaPresupuestos->parentWidget();
        QPointer<QScrollArea> envoltura =
            qobject_cast<QScrollArea *>(visor ? visor->parentWidget() : nullptr);
        m_outlook->removeItem(indice);
        if (envoltura) {
            m_paginaPresupuestos->removeEventFilter(envoltura);
            if (envoltura->widget() == m_paginaPresupuestos)
                envoltura->takeWidget();
            delete envoltura;
        }
    } else if (mostrar && indice < 0) {
        // The page goes back at index 1, right after Documentos.
        m_outlook->insertItem(1, m_paginaPresupuestos, kPaginaPresupuestos);
    }
    m_paginaPresupuestos->setVisible(mostrar);
    if (QMenu *menu = menuBar()->findChild<QMenu *>(QStringLiteral("mnuPresupuestos")))
        menu->menuAction()->setVisible(mostrar);
    // Afterwards the Listas page is current, Nuevo is enabled only if it has work, and the period
    // button stays off until a document view is shown.
    m_outlook->setCurrentWidget(pagina(kPaginaListas));
    if (QAction *nuevo = accion(QStringLiteral("ToolBar2/Nuevo")))
        nuevo->setEnabled(m_comandos.value(QStringLiteral("ToolBar2/Nuevo")).trabajo != nullptr);
    if (QAction *periodo = accion(QStringLiteral("ToolBar2/Periodo de la vista")))
        periodo->setEnabled(false);
    // The stored widths, or wider when the font needs it for a page's title or item: the bar
    // never clips its texts nor scrolls sideways.
    QList<QListWidget *> listas;
    for (int i = 0; i < m_outlook->count(); ++i)
        listas << qobject_cast<QListWidget *>(m_outlook->widget(i));
    // The budget page is measured whether or not it is in the bar.
    listas << m_paginaPresupuestos;
    QWidget *barra = m_outlook->parentWidget();
    m_outlook->setMinimumWidth(ui::anchoBarraLateral(m_outlook, listas));
    // The bar is at least 160 wide with budgets and 125 without, or wider when its layout asks for
    // more.
    barra->setFixedWidth(std::max(mostrar ? 160 : 125, barra->minimumSizeHint().width()));
    if (vistaActual && CambiarVista) {
        const std::optional<Vista> vista = vistaActual();
        // A budget catalog view left on screen is replaced by the department view.
        if (vista == Vista::CuentasContables || vista == Vista::CentrosCostos ||
            vista == Vista::Fondos)
            CambiarVista(Vista::Departamentos);
    }
}

void TForm1::AbrirCentroReportes()
{
    const QString programa = programFile(QStringLiteral("Rendivor.exe"));
    if (!QFileInfo::exists(programa)) {
        dialogs().information(mensajeSinCentroReportes(programFolder()));
        return;
    }
    // Three separate arguments: no shell ever parses the password or the path.
    const Sesion &s = sesion();
    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setArguments({s.UsuarioNombre, s.Contrasenia, s.RutaBaseDatos});
    // startDetached leaves the report program running on its own after proceso goes out of scope;
    // only a failure to start is reported, with the system's reason.
    if (!proceso.startDetached())
        dialogs().error(mensajeCentroReportesNoInicia(proceso.errorString()));
}

void TForm1::CambiarDeEmpresa()
{
    // Without a login window there is nothing to connect with, so the command does nothing.
    if (!m_login)
        return;
    if (m_login->EditUsuario->text().isEmpty() || m_login->EditContrasenia->text().isEmpty()) {
        dialogs().information(QStringLiteral("Especifíque un usuario y una contraseña."));
        return;
    }
    // The session of the company being left ends here, whichever company comes next.
    finalizarSesion();
    // The current connection is kept before Conectar so it can be attached again when the chosen
    // company fails.
    const ConnectParams anterior = m_modulo.IBDatabase1.params();
    m_login->Conectar();
    if (!m_modulo.IBDatabase1.connected()) {
        // The chosen company could not be opened: go back to the one left, so the window is
        // never left without a database.
        try {
            m_modulo.IBDatabase1.attach(anterior);
            dialogs().information(QStringLiteral(
                "No fue posible conectar a la empresa elegida; se continúa en la empresa anterior."));
        } catch (const DbError &e) {
            avisarError(e,
                        {QStringLiteral("No fue posible conectar de nuevo a la empresa anterior."),
                         {},
                         true});
            // With neither company open, the program ends.
            m_cerrando = true;
            Q_EMIT terminar();
            return;
        }
    }
    const QString nombre = m_login->EditUsuario->text().toUpper();
    // SYSDBA skips the user check. Other names are upper-cased and looked up in the connected
    // company's USUARIOS, and a USUARIO_ID of 0 counts as missing. In that case the module is not
    // started again, although its session already ended.
    if (nombre != QStringLiteral("SYSDBA") && loginService()) {
        Transaction &tr = loginService()->IBTransaction2();
        tr.ensureStarted();
        Query q(tr, QStringLiteral("SELECT USUARIO_ID,NOMBRE FROM USUARIOS\nWHERE NOMBRE =:NOM"));
        q.bind("NOM", nombre).execute();
        if (q.field("USUARIO_ID").asInt() == 0) {
            dialogs().information(QStringLiteral("El usuario ") +
                                  citarEnMensaje(m_login->EditUsuario->text()) +
                                  QStringLiteral(" no existe en la base de datos Corvanta."));
            return;
        }
    }
    // The module starts again on the company now connected, with a new usage session.
    IniciarModulo();
}

void TForm1::Salir()
{
    // Closing goes through closeEvent, which ends the session and saves the filters.
    if (dialogs().question(kSalirPregunta))
        close();
}

void TForm1::finalizarSesion()
{
    if (!m_sesionIniciada)
        return;
    // The flag is cleared before the write, so a failed end record is not tried again by a later
    // close.
    m_sesionIniciada = false;
    try {
        m_modulo.RegistrarUsoSistema(QStringLiteral("SSS"));
    } catch (const DbError &e) {
        avisarError(e, kErrorSesion);
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // m_cerrando makes this run once; after terminar, a refused start or the idle close, a close
    // only accepts the event.
    if (!m_cerrando) {
        m_cerrando = true;
        // Whether to save filters is read before finalizarSesion clears the flag, so a window
        // whose session never started saves nothing.
        const bool guardar = m_sesionIniciada;
        finalizarSesion();
        // The program ends whatever fails on the way out (a connection that is gone): the
        // user is told, and still leaves.
        if (guardar && GuardarFiltros) {
            try {
                GuardarFiltros();
            } catch (const DbError &e) {
                avisarError(e, kErrorSesion);
            }
        }
        Q_EMIT terminar();
    }
    event->accept();
}

void TForm1::cierreAutomatico()
{
    // Idle time ran out: end the usage session and the program, without asking and without
    // saving the list filter.
    m_cerrando = true;
    // m_cerrando is set first, so the close that follows neither writes the session end again nor
    // saves filters.
    finalizarSesion();
    Q_EMIT terminar();
    // The window is hidden rather than closed; terminar ends the program.
    hide();
}

} // namespace rq

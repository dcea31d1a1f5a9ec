#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"

#include "common/impresion/ReportPrinting.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/ui/TfmTotales.h"
#include "common/tablas/ui/RejillaEditable.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace rq::cotizaciones {

const QString TfmCotizaciones::kCaption = QStringLiteral("Solicitud de Cotización");

TfmCotizaciones::TfmCotizaciones(Modulo &modulo, QWidget *parent)
    : QDialog(parent), m_documento(modulo)
{
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    m_tbBotonera = new QToolBar(this);
    layout->addWidget(m_tbBotonera);
    accion(QStringLiteral("tbGuardar"), QStringLiteral("Guardar"), QStringLiteral("Guardar y cerrar"),
           &TfmCotizaciones::tbGuardarClick);
    accion(QStringLiteral("ToolButton1"), QString(), QStringLiteral("Guardar"),
           &TfmCotizaciones::ToolButton1Click);
    accion(QStringLiteral("tbActualizar"), QStringLiteral("Actualizar"), QStringLiteral("Modificar"),
           &TfmCotizaciones::tbActualizarClick);
    accion(QStringLiteral("tbCerrar"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar"),
           &TfmCotizaciones::tbCerrarClick);
    accion(QStringLiteral("tbCancelar"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar"),
           &TfmCotizaciones::tbCancelarClick);
    accion(QStringLiteral("tbImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"),
           &TfmCotizaciones::tbImprimirClick);
    accion(QStringLiteral("tbVistaPrelim"), QStringLiteral("Vista preliminar"),
           QStringLiteral("Vista preliminar"), &TfmCotizaciones::tbVistaPrelimClick);
    accion(QStringLiteral("tbSalir"), QStringLiteral("Salir"), QStringLiteral("Cancelar y salir"),
           &TfmCotizaciones::tbSalirClick);
    // Kept for the tool bar's shape; never shown.
    QAction *cancelarMods = m_tbBotonera->addAction(QStringLiteral("Cancelar"));
    cancelarMods->setToolTip(QStringLiteral("Cancelar cambios"));
    cancelarMods->setVisible(false);
    m_botones.insert(QStringLiteral("tbCancelarMods"), cancelarMods);

    m_lblEstado = new QLabel(this);
    layout->addWidget(m_lblEstado);

    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    auto *general = new QWidget;
    auto *g = new QVBoxLayout(general);
    auto *cabecera = new QFormLayout;
    m_dbFolio = new QLineEdit;
    m_dbFolio->setEnabled(false);
    m_dblcdFolio = new QComboBox;
    auto *folio = new QHBoxLayout;
    folio->addWidget(m_dbFolio);
    folio->addWidget(m_dblcdFolio);
    cabecera->addRow(QStringLiteral("Folio:"), folio);
    m_dbFecha = new QDateEdit;
    m_dbFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_dbFecha->setCalendarPopup(true);
    cabecera->addRow(QStringLiteral("Fecha:"), m_dbFecha);
    m_dblcRequisitante = new QComboBox;
    cabecera->addRow(QStringLiteral("Requisitante:"), m_dblcRequisitante);
    auto *proveedor = new QHBoxLayout;
    m_dbClaveProv = new QLineEdit;
    m_dbNombreProv = new QLineEdit;
    proveedor->addWidget(m_dbClaveProv, 1);
    proveedor->addWidget(m_dbNombreProv, 3);
    cabecera->addRow(QStringLiteral("Proveedor:"), proveedor);
    m_dblcCondPago = new QComboBox;
    cabecera->addRow(QStringLiteral("Condición de pago:"), m_dblcCondPago);
    m_dblcAlmacen = new QComboBox;
    cabecera->addRow(QStringLiteral("Almacén:"), m_dblcAlmacen);
    m_dblcMoneda = new QComboBox;
    cabecera->addRow(QStringLiteral("Moneda:"), m_dblcMoneda);
    m_dbPrioridad = new QComboBox;
    cabecera->addRow(QStringLiteral("Prioridad:"), m_dbPrioridad);
    m_dbClasif = new QComboBox;
    m_lblClasif = new QLabel(QStringLiteral("Clasificación:"));
    cabecera->addRow(m_lblClasif, m_dbClasif);
    m_dbDescripcion = new QPlainTextEdit;
    m_dbDescripcion->setMaximumHeight(60);
    cabecera->addRow(QStringLiteral("Descripción:"), m_dbDescripcion);
    g->addLayout(cabecera);

    // Authorisation and mail commands come with their own features.
    m_gbNivelesReq = new QGroupBox(QStringLiteral("Niveles de autorización de Requisición"));
    m_gbNivelesReq->setEnabled(false);
    m_gbNivelesCot = new QGroupBox(QStringLiteral("Niveles de autorización de Cotización"));
    auto *nivelesCot = new QHBoxLayout(m_gbNivelesCot);
    nivelesCot->addWidget(new QCheckBox(QStringLiteral("Autorización Cot 1:")));
    nivelesCot->addWidget(new QCheckBox(QStringLiteral("Autorización Cot 2:")));
    m_gbNivelesCot->setEnabled(false);
    g->addWidget(m_gbNivelesReq);
    g->addWidget(m_gbNivelesCot);

    m_dbgArticulos = new catalogos::RejillaEditable;
    m_dbgArticulos->setTabla(&m_documento.lineas());
    g->addWidget(m_dbgArticulos, 1);
    auto *botones = new QHBoxLayout;
    m_btnAutRenglon = new QPushButton(QStringLiteral("Cambiar Autorización del renglón"));
    m_btnAutRenglon->setEnabled(false);
    m_btnEnviarSolicitud = new QPushButton(QStringLiteral("Enviar solicitud"));
    m_btnEnviarSolicitud->setEnabled(false);
    botones->addWidget(m_btnAutRenglon);
    botones->addWidget(m_btnEnviarSolicitud);
    botones->addStretch();
    g->addLayout(botones);
    m_tabs->addTab(general, QStringLiteral("General"));

    for (const char *titulo : {"Documentos relacionados", "Cotización a 3 proveedores",
                               "Control Presupuestal", "Notificaciones", "Datos particulares",
                               "Documentos ligados"}) {
        auto *pagina = new QWidget;
        auto *l = new QVBoxLayout(pagina);
        if (QLatin1String(titulo) == QLatin1String("Documentos relacionados")) {
            for (const char *b : {"Agregar a documento", "Quitar de documento"}) {
                auto *boton = new QPushButton(QString::fromUtf8(b));
                boton->setEnabled(false);
                l->addWidget(boton);
            }
            for (const char *c : {"Cotizar en forma parcial", "Ordenar en forma parcial"}) {
                auto *casilla = new QCheckBox(QString::fromUtf8(c));
                casilla->setEnabled(false);
                l->addWidget(casilla);
            }
        }
        l->addStretch();
        pagina->setEnabled(false);
        m_tabs->addTab(pagina, QString::fromUtf8(titulo));
    }

    m_fmTotales = new TfmTotales(this);

    connect(m_dblcRequisitante, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { dblcRequisitanteExit(); });
    connect(m_dbClaveProv, &QLineEdit::editingFinished, this, &TfmCotizaciones::dbClaveProvExit);
    connect(m_dbNombreProv, &QLineEdit::editingFinished, this, &TfmCotizaciones::dbNombreProvExit);
    connect(m_dblcCondPago, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_documento.setCondPago(i); });
    connect(m_dblcAlmacen, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_documento.setAlmacen(i); });
    connect(m_dbPrioridad, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        m_documento.setPrioridad(i);
        mostrar(m_documento.GuardarCabecera());
        Refrescar();
    });
    connect(m_dbClasif, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        m_documento.setClasificacion(i);
        mostrar(m_documento.GuardarCabecera());
        Refrescar();
    });
    connect(m_dblcMoneda, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        mostrar(m_documento.SalirMoneda(m_dblcMoneda->currentText()));
        Refrescar();
    });
    connect(m_dblcdFolio, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { m_documento.setSerie(i); });
    connect(m_dbFecha, &QDateEdit::dateChanged, this, [this](const QDate &d) { m_documento.setFecha(d); });
    connect(m_dbDescripcion, &QPlainTextEdit::textChanged, this,
            [this] { m_documento.setDescripcion(m_dbDescripcion->toPlainText()); });

    DetalleCotizacion &lineas = m_documento.lineas();
    lineas.Avisar = [this](const Resultado &r) { mostrar(r); };
    lineas.Confirmar = [](const QString &pregunta) { return dialogs().question(pregunta); };
    resize(1000, 700);
}

TfmCotizaciones::~TfmCotizaciones() = default;

QAction *TfmCotizaciones::accion(const QString &nombre, const QString &texto, const QString &ayuda,
                                 void (TfmCotizaciones::*manejador)())
{
    QAction *a = m_tbBotonera->addAction(texto.isEmpty() ? ayuda : texto);
    a->setObjectName(nombre);
    a->setToolTip(ayuda);
    connect(a, &QAction::triggered, this, manejador);
    m_botones.insert(nombre, a);
    return a;
}

bool TfmCotizaciones::mostrar(const Resultado &r)
{
    if (r.ok || r.mensaje.isEmpty())
        return r.ok;
    switch (r.tipo) {
    case TipoMensaje::Informacion:
        dialogs().information(r.mensaje);
        break;
    case TipoMensaje::Advertencia:
        dialogs().warning(r.mensaje);
        break;
    case TipoMensaje::Error:
        dialogs().error(r.mensaje);
        break;
    }
    return false;
}

void TfmCotizaciones::llenar(QComboBox *combo, const std::vector<Row> &filas, int actual)
{
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    for (const Row &f : filas)
        combo->addItem(f[QStringLiteral("NOMBRE")].isNull() ? f[QStringLiteral("SERIE")].asString()
                                                            : f[QStringLiteral("NOMBRE")].asString());
    combo->setCurrentIndex(actual);
}

void TfmCotizaciones::Abrir(int doctoRqId)
{
    m_documento.DoctoRqId = doctoRqId;
    m_cerrando = false;
    try {
        FormShow();
    } catch (const DbError &e) {
        dialogs().error(documento::MensajeError(e));
        return;
    }
    exec();
}

void TfmCotizaciones::FormShow()
{
    m_documento.FormShow();
    m_tabs->setCurrentIndex(0);
    Refrescar();
}

void TfmCotizaciones::Refrescar()
{
    const Cotizacion &d = m_documento;
    m_lblEstado->setText(d.lblEstado());
    for (auto [nombre, boton] : {std::pair{"tbGuardar", Cotizacion::Boton::Guardar},
                                 std::pair{"ToolButton1", Cotizacion::Boton::ToolButton1},
                                 std::pair{"tbActualizar", Cotizacion::Boton::Actualizar},
                                 std::pair{"tbCerrar", Cotizacion::Boton::Cerrar}})
        m_botones.value(QString::fromLatin1(nombre))->setEnabled(d.habilitado(boton));
    m_dbFolio->setText(d.Folio().trimmed());
    m_dbFolio->setVisible(d.folioVisible());
    m_dblcdFolio->setVisible(d.serieVisible());
    llenar(m_dblcdFolio, d.Series(), d.serieActual());
    {
        const QSignalBlocker b1(m_dbFecha);
        m_dbFecha->setDate(d.campo(QStringLiteral("FECHA")).asDate());
        m_dbFecha->setReadOnly(d.soloLectura() || !d.fechaEditable());
    }
    llenar(m_dblcRequisitante, d.Requisitantes(), d.requisitanteActual());
    llenar(m_dblcCondPago, d.CondicionesPago(), d.condPagoActual());
    llenar(m_dblcAlmacen, d.Almacenes(), d.almacenActual());
    llenar(m_dblcMoneda, d.Monedas(), -1);
    m_dblcMoneda->setCurrentText(d.monedaTexto());
    llenar(m_dbPrioridad, d.Prioridades(), d.prioridadActual());
    llenar(m_dbClasif, d.Clasificaciones(), d.clasificacionActual());
    {
        const QSignalBlocker b2(m_dbDescripcion);
        m_dbDescripcion->setPlainText(d.campo(QStringLiteral("DESCRIPCION")).asString());
        m_dbDescripcion->setReadOnly(d.soloLectura());
    }
    m_dbClaveProv->setText(d.campo(QStringLiteral("CLAVE_PROV")).asString());
    m_dbNombreProv->setText(d.campo(QStringLiteral("PROVEEDOR")).asString());
    const bool editable = !d.soloLectura();
    for (QWidget *w : std::initializer_list<QWidget *>{m_dbClaveProv, m_dbNombreProv, m_dblcCondPago,
                                                        m_dblcAlmacen, m_dblcMoneda, m_dbClasif,
                                                        m_dblcdFolio})
        w->setEnabled(editable);
    m_dbPrioridad->setEnabled(editable);
    m_dblcRequisitante->setEnabled(editable && d.requisitanteHabilitado());

    const Cotizacion::Pantalla &p = d.pantalla();
    m_lblClasif->setVisible(p.clasificacionCabecera);
    m_dbClasif->setVisible(p.clasificacionCabecera);
    m_gbNivelesReq->setVisible(p.nivelesRequisicion);
    m_gbNivelesCot->setVisible(p.nivelesCotizacion);
    m_btnAutRenglon->setVisible(p.autorizacionRenglon);
    m_btnEnviarSolicitud->setVisible(d.enviarSolicitudVisible());
    for (QWidget *w : std::initializer_list<QWidget *>{m_dbClaveProv, m_dbNombreProv, m_dblcCondPago})
        w->setVisible(!p.proveedorPorLinea);
    const std::vector<bool> columnas = d.ColumnasVisibles();
    for (int c = 0; c < int(columnas.size()); ++c)
        m_dbgArticulos->setColumnHidden(c, !columnas[size_t(c)]);
    m_tabs->setTabVisible(2, d.tabPreciosVisible());
    m_tabs->setTabVisible(3, d.tabPresupuestoVisible());
}

void TfmCotizaciones::dblcRequisitanteExit()
{
    mostrar(m_documento.SalirRequisitante(m_dblcRequisitante->currentIndex()));
    Refrescar();
}

void TfmCotizaciones::dbClaveProvExit()
{
    if (!mostrar(m_documento.dbClaveProvExit(m_dbClaveProv->text(), m_dbNombreProv->text()))) {
        m_dbClaveProv->setFocus();
        return;
    }
    Refrescar();
}

void TfmCotizaciones::dbNombreProvExit()
{
    if (!mostrar(m_documento.dbNombreProvExit(m_dbNombreProv->text()))) {
        m_dbNombreProv->setFocus();
        return;
    }
    Refrescar();
}

void TfmCotizaciones::tbGuardarClick()
{
    m_dbgArticulos->terminarEdicion();
    if (!mostrar(m_documento.GuardarCotizacion()))
        return;
    close();
}

void TfmCotizaciones::ToolButton1Click()
{
    m_dbgArticulos->terminarEdicion();
    if (!mostrar(m_documento.GuardarCotizacion()))
        return;
    m_documento.CargarCotizacion();
    Refrescar();
}

void TfmCotizaciones::tbActualizarClick()
{
    const Resultado r = m_documento.Actualizar();
    mostrar(r);
    Refrescar();
    if (r.ok)
        m_dblcRequisitante->setFocus();
}

void TfmCotizaciones::tbCerrarClick()
{
    if (!mostrar(m_documento.PermitirCerrar()) || !m_documento.PreguntarAlCerrar())
        return;
    if (!dialogs().question(QStringLiteral("¿Desea cerrar permanentemente esta solicitud de cotización?")))
        return;
    mostrar(m_documento.CerrarCotizacion());
    Refrescar();
}

void TfmCotizaciones::tbCancelarClick()
{
    if (!mostrar(m_documento.PermitirCancelar()) || !m_documento.PreguntarAlCancelar())
        return;
    if (!dialogs().question(QStringLiteral("¿Desea cancelar esta solicitud de cotización?")))
        return;
    mostrar(m_documento.CancelarCotizacion());
    Refrescar();
}

void TfmCotizaciones::imprimir(const QString &modo)
{
    m_dbgArticulos->terminarEdicion();
    if (!mostrar(m_documento.GuardarCotizacion()))
        return;
    m_documento.CargarCotizacion();
    Refrescar();
    if (!m_runner)
        return;
    ReportCall call;
    call.folder = ReportCall::Folder::Reports;
    call.onError = ReportCall::OnError::PrinterMessage;
    call.variables = {{QStringLiteral("DOCTORQID"), m_documento.campo(QStringLiteral("DOCTO_RQ_ID"))}};
    m_runner->ImprimirReporte(QStringLiteral("Cotizacion"), modo, call);
}

void TfmCotizaciones::tbImprimirClick()
{
    imprimir(QStringLiteral("I"));
}

void TfmCotizaciones::tbVistaPrelimClick()
{
    imprimir(QStringLiteral("V"));
}

void TfmCotizaciones::tbSalirClick()
{
    m_documento.Salir();
    close();
}

void TfmCotizaciones::MostrarTotales()
{
    try {
        m_documento.lineas().post();
        m_fmTotales->Mostrar(m_documento.trTrans(), m_documento.campo(QStringLiteral("DOCTO_RQ_ID")).asInt());
    } catch (const DbError &e) {
        dialogs().error(documento::MensajeError(e));
        return;
    }
    m_fmTotales->exec();
}

void TfmCotizaciones::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_T && (event->modifiers() & Qt::ControlModifier)) {
        MostrarTotales();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmCotizaciones::closeEvent(QCloseEvent *event)
{
    m_documento.FormClose();
    if (AlCerrar)
        AlCerrar(m_documento.DoctoRqId);
    QDialog::closeEvent(event);
}

} // namespace rq::cotizaciones

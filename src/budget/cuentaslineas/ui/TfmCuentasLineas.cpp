/*
 * Builds the editor of account-per-line rules and its rule importer. TfmCuentasLineas shows the
 * department → cost centre and article line → account tables of its ConfiguracionCuentasLineas in
 * two tabs. "Guardar y salir" posts the open cell edits and saves through the configuration, while
 * "Cancelar y salir" and every other close pass through FormCloseQuery, which asks before dropping
 * changes when Guardado is "N". TfmImpCtasLineas holds the same configuration by reference, so the
 * rules it imports join the editor's transaction and are saved or dropped with the rest.
 */
#include "budget/cuentaslineas/ui/TfmCuentasLineas.h"

#include "common/libros/LibroTexto.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "common/ui/LimiteCaracteres.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto::cuentaslineas {

TfmCuentasLineas::TfmCuentasLineas(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_modulo(modulo)
    , m_configuracion(modulo)
{
    setObjectName(QStringLiteral("fmCuentasLineas"));
    setWindowTitle(QStringLiteral("Configuración de cuentas por línea"));
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QToolBar(this);
    // Each call appends its button to the toolbar, so the call order below sets the order on
    // screen: "Importar" sits between the save and the cancel buttons.
    const auto boton = [barra](const QString &texto) {
        auto *b = new QToolButton(barra);
        b->setText(texto);
        b->setToolTip(texto);
        barra->addWidget(b);
        return b;
    };
    ToolButton1 = boton(QStringLiteral("Guardar y salir"));
    ToolButton3 = boton(QStringLiteral("Importar"));
    ToolButton2 = boton(QStringLiteral("Cancelar y salir"));
    layout->addWidget(barra);

    auto *nota = new QLabel(QStringLiteral(
        "El departamento no es obligatorio, en caso de estar indicado el departamento, la "
        "búsqueda se realizará solamente por línea."));
    nota->setWordWrap(true);
    layout->addWidget(nota);

    PageControl1 = new QTabWidget;
    wwDBGrid1 = new catalogos::RejillaEditable;
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    // Both grids edit tables held by m_configuracion, so the save, the import and the close all
    // act on the same rows the grids show.
    wwDBGrid1->setTabla(&m_configuracion.deptosCentros());
    wwDBGrid2 = new catalogos::RejillaEditable;
    wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
    wwDBGrid2->setTabla(&m_configuracion.lineasCuentas());
    // The line rules are posted by the save, not when the grid loses the focus.
    wwDBGrid2->setPostAlSalir(false);
    PageControl1->addTab(wwDBGrid1, QStringLiteral("Departamentos-Centros de costo"));
    PageControl1->addTab(wwDBGrid2, QStringLiteral("Líneas de artículos-Cuentas contables"));
    layout->addWidget(PageControl1, 1);

    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
    resize(760, 480);
}

TfmCuentasLineas::~TfmCuentasLineas() = default;

// Each showing starts on the department tab and reloads both tables through AbrirDatos.
void TfmCuentasLineas::FormShow()
{
    PageControl1->setCurrentIndex(0);
    m_configuracion.AbrirDatos();
}

void TfmCuentasLineas::ToolButton1Click()
{
    // entregarEdiciones finishes the cell edits still open; when it fails, nothing is saved and
    // the window stays open.
    if (!entregarEdiciones(this))
        return;
    const ResultadoGuardar r = m_configuracion.GuardarConfiguracion();
    // A failed save with an empty message stays silent and keeps the window open. A success shows
    // its message, sets Aceptado and closes through QDialog::accept, which does not pass through
    // the reject override and its FormCloseQuery.
    if (!r.ok) {
        if (!r.mensaje.isEmpty())
            dialogs().information(r.mensaje);
        return;
    }
    dialogs().information(r.mensaje);
    Aceptado = true;
    QDialog::accept();
}

void TfmCuentasLineas::ToolButton2Click()
{
    // Setting Guardado to "N" makes the FormCloseQuery reached through reject ask before closing,
    // even when nothing was edited.
    m_configuracion.Guardado = QStringLiteral("N");
    reject();
}

// Only Guardado equal to "N" brings up the kIgnorarCambios question. Any other value, or a yes
// answer, lets Cerrar release the configuration and allows the close. A no answer returns false
// and touches nothing.
bool TfmCuentasLineas::FormCloseQuery()
{
    if (m_configuracion.Guardado == QStringLiteral("N") && !dialogs().question(kIgnorarCambios))
        return false;
    m_configuracion.Cerrar();
    return true;
}

void TfmCuentasLineas::reject()
{
    // "No" keeps the window with its changes, and they stay unsaved: any later close asks
    // again.
    if (!FormCloseQuery())
        return;
    // This is reached only after FormCloseQuery has already called Cerrar.
    QDialog::reject();
}

void TfmCuentasLineas::ToolButton3Click()
{
    // The open cell edits are finished first; if that fails, the importer is not opened.
    if (!entregarEdiciones(this))
        return;
    // The importer lives on this stack frame and runs modally, working on this window's
    // m_configuracion.
    TfmImpCtasLineas importador(m_configuracion, this);
    importador.exec();
}

// ---------------------------------------------------------------- rule import

TfmImpCtasLineas::TfmImpCtasLineas(ConfiguracionCuentasLineas &configuracion, QWidget *parent)
    : VentanaModulo(parent)
    , m_configuracion(configuracion)
{
    setObjectName(QStringLiteral("fmImpCtasLineas"));
    setWindowTitle(QStringLiteral("Importador cuentas por línea"));
    auto *layout = new QVBoxLayout(this);
    auto *archivo = new QHBoxLayout;
    archivo->addWidget(new QLabel(QStringLiteral("Archivo:")));
    ePath = new QLineEdit;
    ePath->setObjectName(QStringLiteral("ePath"));
    archivo->addWidget(ePath, 1);
    Button3 = new QPushButton(QStringLiteral("..."));
    archivo->addWidget(Button3);
    layout->addLayout(archivo);
    layout->addWidget(new QLabel(QStringLiteral("Layout:")));
    // The read-only box lists kLayoutReglas one entry per line, as the column layout the workbook
    // must follow.
    mLayout = new QPlainTextEdit(kLayoutReglas.join(u'\n'));
    mLayout->setReadOnly(true);
    layout->addWidget(mLayout, 1);
    Button1 = new QPushButton(QStringLiteral("Importar"));
    Button2 = new QPushButton(QStringLiteral("Cancelar"));
    layout->addLayout(filaBotones({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    resize(520, 300);
}

void TfmImpCtasLineas::FormShow()
{
    // The path is cleared each time the window is shown, so a new import never starts from the
    // previous file.
    ePath->clear();
    ePath->setFocus();
}

void TfmImpCtasLineas::Button3Click()
{
    // Cancelling the file dialog returns an empty name: the user sees kVerifiqueArchivo and ePath
    // keeps whatever text it had.
    const QString archivo = dialogs().openFile(QStringLiteral("Abrir"), programFolder(),
                                               QStringLiteral("Excel 2007 (*.xlsx);;Excel 2003 (*.xls)"));
    if (archivo.isEmpty()) {
        dialogs().information(kVerifiqueArchivo);
        return;
    }
    ePath->setText(archivo);
}

void TfmImpCtasLineas::Button2Click()
{
    reject();
}

void TfmImpCtasLineas::Button1Click()
{
    // The typed or picked path is trimmed; a blank one stops here with kIndiqueArchivo before any
    // file is opened.
    const QString archivo = ePath->text().trimmed();
    if (archivo.isEmpty()) {
        dialogs().information(kIndiqueArchivo);
        return;
    }
    ResultadoImportacionReglas r;
    try {
        std::unique_ptr<libros::LectorHoja> lector;
        {
            WaitCursor espera;
            lector = std::make_unique<libros::LectorHoja>(archivo, kColumnasReglas);
        }
        const std::unique_ptr<Progress> progreso = dialogs().progress(
            QStringLiteral("Importando cuentas por línea"), lector->filasEstimadas());
        WaitCursor espera;
        r = m_configuracion.Importar(*lector, progreso.get());
    } catch (const libros::ErrorLibro &e) {
        dialogs().information(kErrorImportarReglas + e.texto());
        return;
    }
    // Success marks Aceptado and closes, a cancelled import closes nothing and stays silent, and
    // any other failure shows its message with the window left open.
    if (r.ok) {
        Aceptado = true;
        accept();
    } else if (!r.cancelado) {
        dialogs().information(r.mensaje);
    }
}

} // namespace rq::presupuesto::cuentaslineas

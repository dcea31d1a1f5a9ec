/*
 * Builds the shared print window: a tool bar whose Imprimir and Vista previa actions call the pure
 * virtual Imprimir with modes "I" and "V", and a form layout holding the folio edit. A subclass
 * inserts its own document-kind row into that layout. Showing the window runs the virtual
 * FormShow, which switches the module's auto-close off, and any hide switches it back on.
 */
#include "purchasing/ordenes/ui/ImpresionDocumentoHost.h"

#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "common/textos/TextRoutines.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace rq::ordenes {

const QString ImpresionDocumentoHost::kCaption = QStringLiteral("Impresión de documentos");

ImpresionDocumentoHost::ImpresionDocumentoHost(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_modulo(modulo)
{
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    QAction *imprimir = barra->addAction(QStringLiteral("Imprimir"));
    imprimir->setObjectName(QStringLiteral("ToolButton1"));
    QAction *vista = barra->addAction(QStringLiteral("Vista previa"));
    vista->setObjectName(QStringLiteral("btnVistaPrevia"));
    QAction *salir = barra->addAction(QStringLiteral("Salir"));
    salir->setObjectName(QStringLiteral("ToolButton2"));
    layout->addWidget(barra);

    m_grupo = new QFormLayout;
    m_eFolio = new QLineEdit(this);
    // Nine characters, the length FolioNormalizado produces.
    m_eFolio->setMaxLength(9);
    m_grupo->addRow(QStringLiteral("Folio:"), m_eFolio);
    layout->addLayout(m_grupo);

    connect(imprimir, &QAction::triggered, this, &ImpresionDocumentoHost::ToolButton1Click);
    connect(vista, &QAction::triggered, this, &ImpresionDocumentoHost::btnVistaPreviaClick);
    connect(salir, &QAction::triggered, this, &QDialog::close);
}

void ImpresionDocumentoHost::FormShow()
{
    m_modulo.HabilitarCierreAut(false);
}

QString ImpresionDocumentoHost::FolioNormalizado()
{
    QString folio = FormatearFolio(m_eFolio->text().trimmed());
    // A folio of nine zeros counts as no folio and is cleared.
    if (folio == QLatin1String("000000000"))
        folio.clear();
    // Written back so the user sees the folio that was actually searched for.
    m_eFolio->setText(folio);
    return folio;
}

ReportRunner *ImpresionDocumentoHost::runner() const
{
    // A runner set by setReportRunner takes precedence over the program-wide one.
    return m_runner ? m_runner : reportRunner();
}

void ImpresionDocumentoHost::showEvent(QShowEvent *event)
{
    // FormShow runs before the base handler, so an overriding FormShow sets its fields before Qt's
    // own show handling.
    FormShow();
    QDialog::showEvent(event);
}

void ImpresionDocumentoHost::hideEvent(QHideEvent *event)
{
    // However the window goes ("Salir", Esc, the title bar), the auto-close comes back.
    m_modulo.HabilitarCierreAut(true);
    QDialog::hideEvent(event);
}

} // namespace rq::ordenes

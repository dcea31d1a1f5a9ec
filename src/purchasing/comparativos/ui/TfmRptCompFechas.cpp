/*
 * Builds and drives the date comparison window. It has two tabs, cotizaciones and requisiciones,
 * and each gets the same filter widgets from crearPestana. FormShow resets both tabs, starts the
 * read transaction and fills each tab's folio box. Imprimir reads the visible tab's filters into a
 * FiltroFechas and hands the template, the mode and the built call to the report runner. FormClose
 * and Salir roll the transaction back.
 */
#include "purchasing/comparativos/ui/TfmRptCompFechas.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rq {

using comparativos::TipoComparativoFechas;

TfmRptCompFechas::TfmRptCompFechas(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_tr(modulo.IBDatabase1)
{
    setObjectName(QStringLiteral("fmRptCompFechas"));
    setWindowTitle(QStringLiteral("fmRptCompFechas"));
    pcFechas = new QTabWidget(this);
    // Every tab title shows whole, side by side: the window is never narrower than the bar.
    pcFechas->setUsesScrollButtons(false);
    pcFechas->tabBar()->setElideMode(Qt::ElideNone);

    auto *tipo = new QGroupBox(QStringLiteral("Tipo de reporte"));
    rbFechaRequerida = new QRadioButton(QStringLiteral("Fecha requerida vs fecha real de entrega"));
    rbFechaEntrega =
        new QRadioButton(QStringLiteral("Fecha de entrega prov. vs fecha real de entrega"));
    auto *layoutTipo = new QVBoxLayout(tipo);
    layoutTipo->addWidget(rbFechaRequerida);
    layoutTipo->addWidget(rbFechaEntrega);
    // Tab order matters: tipoActual maps index 0 to Cotizaciones and every other index to
    // Requisiciones, so only the first tab carries the report type group.
    pcFechas->addTab(crearPestana(cotizaciones, tipo),
                     QStringLiteral("Fecha (requerida - entrega) vs fecha real entrega"));
    pcFechas->addTab(crearPestana(requisiciones, nullptr),
                     QStringLiteral("Fecha de elaboración vs fecha de autorización"));
    // The first opening shows the requisitions; later ones the tab last used.
    pcFechas->setCurrentIndex(1);

    btnImprimir = new QPushButton(QStringLiteral("Imprimir"));
    btnVistaPrevia = new QPushButton(QStringLiteral("Vista preliminar"));
    btnSalir = new QPushButton(QStringLiteral("Salir"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcFechas);
    layout->addLayout(filaBotones({btnImprimir, btnVistaPrevia, btnSalir}));
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Imprimir(QStringLiteral("I")); });
    connect(btnVistaPrevia, &QPushButton::clicked, this,
            [this] { Imprimir(QStringLiteral("V")); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { btnSalirClick(); });
}

// Creates one tab's widgets into p and returns the page, which has no parent until addTab takes
// it. The status box carries the codes N and A as item data, which filtro sends. extra, when
// given, goes below the dates.
QWidget *TfmRptCompFechas::crearPestana(Pestana &p, QWidget *extra)
{
    auto *pagina = new QWidget;
    p.dblcFolio = new QComboBox;
    p.rbTodosDoctos = new QRadioButton(QStringLiteral("Todos"));
    p.rbUnDocto = new QRadioButton(QStringLiteral("Un documento"));
    p.rbTodosEstatus = new QRadioButton(QStringLiteral("Todos"));
    p.rbUnEstatus = new QRadioButton(QStringLiteral("Un estatus"));
    p.cbEstatus = new QComboBox;
    p.cbEstatus->addItem(QStringLiteral("Normales"), QStringLiteral("N"));
    p.cbEstatus->addItem(QStringLiteral("Cerrados"), QStringLiteral("A"));
    p.dtpFechaIni = new QDateEdit;
    p.dtpFechaFin = new QDateEdit;
    for (QDateEdit *fecha : {p.dtpFechaIni, p.dtpFechaFin}) {
        fecha->setCalendarPopup(true);
        fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto *documento = new QGroupBox(QStringLiteral("Documento"));
    auto *layoutDocumento = new QHBoxLayout(documento);
    layoutDocumento->addWidget(p.rbTodosDoctos);
    layoutDocumento->addWidget(p.rbUnDocto);
    layoutDocumento->addWidget(p.dblcFolio);
    auto *estatus = new QGroupBox(QStringLiteral("Estatus"));
    auto *layoutEstatus = new QHBoxLayout(estatus);
    layoutEstatus->addWidget(p.rbTodosEstatus);
    layoutEstatus->addWidget(p.rbUnEstatus);
    layoutEstatus->addWidget(p.cbEstatus);
    auto *layout = new QFormLayout(pagina);
    layout->addRow(documento);
    layout->addRow(estatus);
    layout->addRow(QStringLiteral("De:"), p.dtpFechaIni);
    layout->addRow(QStringLiteral("al"), p.dtpFechaFin);
    if (extra)
        layout->addRow(extra);

    // The box pointers are copied into the lambdas, which then do not depend on p. Each box is
    // also the connection's context, so the connection ends with the box.
    QComboBox *folio = p.dblcFolio;
    QComboBox *lista = p.cbEstatus;
    connect(p.rbTodosDoctos, &QRadioButton::toggled, folio,
            [folio](bool todos) { folio->setEnabled(!todos); });
    connect(p.rbTodosEstatus, &QRadioButton::toggled, lista,
            [lista](bool todos) { lista->setEnabled(!todos); });
    return pagina;
}

// Refills the folio box from the documents of kind tipo, with each folio as text and its id as
// item data. A DbError propagates to FormShow.
void TfmRptCompFechas::abrirPestana(Pestana &p, QChar tipo)
{
    p.dblcFolio->clear();
    for (const auto &f : comparativos::foliosDocumentos(m_tr, tipo))
        p.dblcFolio->addItem(f.folio, f.id);
    p.dblcFolio->setCurrentIndex(p.dblcFolio->count() > 0 ? 0 : -1);
}

void TfmRptCompFechas::FormShow()
{
    // Each showing resets both tabs to all documents, all statuses and today's date for both ends.
    for (Pestana *p : {&cotizaciones, &requisiciones}) {
        p->rbTodosDoctos->setChecked(true);
        p->rbTodosEstatus->setChecked(true);
        // Disabled here explicitly: setChecked(true) on a button already checked emits no toggled,
        // so the connected lambdas would not run.
        p->dblcFolio->setEnabled(false);
        p->cbEstatus->setEnabled(false);
        p->cbEstatus->setCurrentIndex(0);
        p->dtpFechaIni->setDate(QDate::currentDate());
        p->dtpFechaFin->setDate(QDate::currentDate());
    }
    rbFechaRequerida->setChecked(true);
    // On a failure the error is shown and the window still opens; a tab whose abrirPestana was not
    // reached keeps its previous folio list.
    try {
        m_tr.ensureStarted();
        abrirPestana(cotizaciones, u'C');
        abrirPestana(requisiciones, u'R');
    } catch (const DbError &e) {
        avisarError(e);
    }
}

// Rolling back ends the read transaction, so the next showing starts a new one.
void TfmRptCompFechas::FormClose()
{
    m_tr.rollback();
}

TipoComparativoFechas TfmRptCompFechas::tipoActual() const
{
    return pcFechas->currentIndex() == 0 ? TipoComparativoFechas::Cotizaciones
                                         : TipoComparativoFechas::Requisiciones;
}

// doctoRqId 0 means every document and estatus T every status; otherwise the chosen box's item
// data is sent, e.g. N for "Normales". proceso is S or E from the type radio, and it is read
// whichever tab is asked for.
comparativos::FiltroFechas TfmRptCompFechas::filtro(TipoComparativoFechas tipo) const
{
    const Pestana &p = tipo == TipoComparativoFechas::Cotizaciones ? cotizaciones : requisiciones;
    comparativos::FiltroFechas f;
    f.doctoRqId = p.rbTodosDoctos->isChecked() ? 0 : p.dblcFolio->currentData().toInt();
    f.estatus = p.rbTodosEstatus->isChecked() ? QStringLiteral("T")
                                              : p.cbEstatus->currentData().toString();
    f.fechaIni = p.dtpFechaIni->date();
    f.fechaFin = p.dtpFechaFin->date();
    f.proceso = rbFechaRequerida->isChecked() ? QStringLiteral("S") : QStringLiteral("E");
    return f;
}

// Does nothing when there is no report runner; the template and the call both follow the tab
// shown.
void TfmRptCompFechas::Imprimir(const QString &modo)
{
    ReportRunner *runner = reportRunner();
    if (!runner)
        return;
    const TipoComparativoFechas tipo = tipoActual();
    // An empty result prints an empty report: no message.
    runner->ImprimirReporte(comparativos::plantillaFechas(tipo), modo,
                            comparativos::llamadaComparativoFechas(tipo, filtro(tipo)));
}

// The transaction is ended before the window closes.
void TfmRptCompFechas::btnSalirClick()
{
    m_tr.rollback();
    close();
}

} // namespace rq

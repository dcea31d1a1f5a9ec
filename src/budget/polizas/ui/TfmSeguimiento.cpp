/*
 * Builds the follow-up window, which turns a typed folio into a request id and fills a grid with
 * that request's document chain. Every query goes through the accessor given at construction, so
 * it runs in the caller's transaction. Typed folios are normalised by eFolioExit both when editing
 * ends and before each search. Rows and legend are coloured by their stage code through one shared
 * lookup.
 */
#include "budget/polizas/ui/TfmSeguimiento.h"

#include "budget/polizas/SeguimientoPolizas.h"
#include "common/textos/LimiteTexto.h"
#include "common/errores/MensajeError.h"
#include "common/textos/TextRoutines.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rq::presupuesto::polizas {

namespace {

// The message shown when a lookup or chain query fails with a database error.
const LugarError kErrorSeguimiento{
    QStringLiteral("Ocurrió un error al consultar el seguimiento de la cotización."), {}, true};

// The stage colours (the host's BGR values $C0DCC0, $EBCE87, $CBC0FF, $7AA0FF as RGB).
QColor colorEtapaSeguimiento(const QString &tipo)
{
    // "R" and "C" share one colour. Any code not listed here, including an empty one, is shown on
    // white.
    if (tipo == QStringLiteral("SC"))
        return QColor(0xC0, 0xDC, 0xC0);
    if (tipo == QStringLiteral("O"))
        return QColor(0x87, 0xCE, 0xEB);
    if (tipo == QStringLiteral("R") || tipo == QStringLiteral("C"))
        return QColor(0xFF, 0xC0, 0xCB);
    if (tipo == QStringLiteral("CR"))
        return QColor(0xFF, 0xA0, 0x7A);
    return QColor(Qt::white);
}

// autoFillBackground is needed for the palette's Window colour to paint the 16×16 swatch.
QLabel *muestraColor(const QString &tipo)
{
    auto *caja = new QLabel;
    caja->setFixedSize(16, 16);
    caja->setAutoFillBackground(true);
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Window, colorEtapaSeguimiento(tipo));
    caja->setPalette(paleta);
    caja->setFrameShape(QFrame::Box);
    return caja;
}

} // namespace

TfmSeguimiento::TfmSeguimiento(std::function<Transaction &()> transaccion, QWidget *parent)
    : VentanaModulo(parent)
    , m_transaccion(std::move(transaccion))
{
    setObjectName(QStringLiteral("fmSeguimiento"));
    setWindowTitle(QStringLiteral("Seguimiento de pólizas"));
    auto *layout = new QVBoxLayout(this);
    auto *busqueda = new QHBoxLayout;
    eFolio = new QLineEdit;
    Button2 = new QPushButton(QStringLiteral("Buscar"));
    busqueda->addWidget(new QLabel(QStringLiteral("Folio de solicitud de cotización: ")));
    busqueda->addWidget(eFolio);
    busqueda->addWidget(Button2);
    busqueda->addStretch();
    layout->addLayout(busqueda);

    // Six visible columns. The stage code is not shown as a column and only drives colours.
    dbgSeguimiento = new QTableWidget(0, 6);
    dbgSeguimiento->setHorizontalHeaderLabels(
        {QStringLiteral("Folio Solicitud\nde Cotización"), QStringLiteral("Folio"),
         QStringLiteral("Fecha"), QStringLiteral("Concepto"), QStringLiteral("Artículo"),
         QStringLiteral("Importe")});
    dbgSeguimiento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeguimiento->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeguimiento->verticalHeader()->hide();
    layout->addWidget(dbgSeguimiento, 1);

    auto *leyenda = new QGridLayout;
    const QList<QPair<QString, QString>> elementos{
        {QStringLiteral("SC"), QStringLiteral("Solicitud de cotización (Comprometido)")},
        {QStringLiteral("O"), QStringLiteral("Orden de compra (Devengado)")},
        {QStringLiteral("R"), QStringLiteral("Recepción de mercancía y Compra (Ejercido)")},
        {QStringLiteral("CR"), QStringLiteral("Creditos (Pagado)")}};
    // Two legend entries per row: the swatch goes in column (i%2)*2 and its label beside it. For
    // example i=3 ("CR") lands in row 1, columns 2 and 3.
    for (int i = 0; i < elementos.size(); ++i) {
        leyenda->addWidget(muestraColor(elementos.at(i).first), i / 2, (i % 2) * 2);
        leyenda->addWidget(new QLabel(elementos.at(i).second), i / 2, (i % 2) * 2 + 1);
    }
    layout->addLayout(leyenda);

    Button1 = new QPushButton(QStringLiteral("Aceptar"));
    layout->addLayout(filaBotones({Button1}));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Normalises the folio whenever editing ends, not only when Buscar is pressed.
    connect(eFolio, &QLineEdit::editingFinished, this, [this] { eFolioExit(); });
}

// Each showing starts with an empty folio and an empty grid, since id 0 skips the query.
void TfmSeguimiento::FormShow()
{
    eFolio->clear();
    eFolio->setFocus();
    mostrarCadena(0);
}

// Empty or blank text is left as it is. Otherwise the trimmed text is replaced by its formatted
// form.
void TfmSeguimiento::eFolioExit()
{
    if (!eFolio->text().trimmed().isEmpty())
        eFolio->setText(FormatearFolio(eFolio->text().trimmed()));
}

void TfmSeguimiento::Button2Click()
{
    // Formatting first means the lookup and any not-found message use the normalised folio.
    eFolioExit();
    const QString folio = eFolio->text();
    try {
        const int id = BuscarCotizacionPorFolio(m_transaccion(), folio);
        // When the folio is not found the grid keeps its previous rows and only the folio field is
        // cleared.
        if (id == 0) {
            dialogs().information(QStringLiteral("La cotización ") + citarEnMensaje(folio) +
                                  QStringLiteral(" no existe.") + u'\r' +
                                  QStringLiteral("Verifique los datos."));
            eFolio->clear();
            eFolio->setFocus();
            return;
        }
        mostrarCadena(id);
    } catch (const DbError &e) {
        avisarError(e, kErrorSeguimiento);
    }
}

// An id of 0 clears the grid without querying. After a database error the message is shown and the
// grid is cleared as well.
void TfmSeguimiento::mostrarCadena(int cotizacionId)
{
    QList<FilaSeguimiento> filas;
    if (cotizacionId != 0) {
        try {
            filas = CadenaSeguimiento(m_transaccion(), cotizacionId);
        } catch (const DbError &e) {
            avisarError(e, kErrorSeguimiento);
        }
    }
    // Dropping to zero rows first discards the old items before the grid is resized.
    dbgSeguimiento->setRowCount(0);
    dbgSeguimiento->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const FilaSeguimiento &f = filas.at(i);
        // The request's folio shows once, over the rows of its chain.
        const QStringList textos{i == 0 ? f.folioCotizacion : QString(), f.folio,
                                 f.fecha.toString(QStringLiteral("dd/MM/yyyy")), f.concepto,
                                 f.articulo, f.importe.toString(2)};
        for (int c = 0; c < textos.size(); ++c) {
            auto *celda = new QTableWidgetItem(textos.at(c));
            // The stage code is kept on each cell under Qt::UserRole.
            celda->setData(Qt::UserRole, f.tipoDocto);
            celda->setForeground(QColor(Qt::black));
            // Column 0 stays white so the folio header row stands apart from the coloured stages.
            celda->setBackground(c == 0 ? QColor(Qt::white) : colorEtapaSeguimiento(f.tipoDocto));
            // Column 5 is the amount, right-aligned and formatted with two decimals.
            if (c == 5)
                celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbgSeguimiento->setItem(i, c, celda);
        }
    }
}

} // namespace rq::presupuesto::polizas

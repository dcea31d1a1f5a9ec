/*
 * Builds and fills the dialog that shows one article's unit budget for a year. The constructor
 * lays out one value label per caption from three caption tables and keys each label in a hash by
 * its caption text. Mostrar and etiqueta reach the labels by that same text, so a caption renamed
 * in a table must be renamed in every lookup too. FormShow reads the figures in a transaction and
 * passes them to Mostrar even when the read fails. MostrarResumenPresuUnids keeps a single dialog,
 * sets its inputs and shows it modally.
 */
#include "budget/informacion/ui/TfmResumenPresuUnids.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::presupuesto {

namespace {

// Each caption is both the row title and the hash key of its value label, and must match the
// strings Mostrar looks up exactly.
const char *const kResumenUnidsArticulo[] = {"Artículo:", "Clave del artículo:"};
const char *const kResumenUnidsDepto[] = {"Departamento:", "Pctje Real:", "Pctje Aviso:"};
const char *const kResumenUnidsCifras[] = {
    "Año presupuesto:", "Unidades Presupuestadas:", "Unidades Surtidas Total:",
    "Diferencia:",      "Unidades Surtidas Req:",   "Unidades Surtidas Cot:"};

// A null value becomes an empty text rather than 0.00, so a figure the query did not give shows
// blank.
QString cifraUnidades(const Value &v)
{
    return v.isNull() ? QString() : formats::groupedNumber(v.asDecimal(), 2);
}

// The percent sign is appended even to a null value, so an absent percentage shows as " %" alone.
QString porcentajeUnidades(const Value &v)
{
    return (v.isNull() ? QString() : formats::groupedNumber(v.asDecimal(), 2)) +
           QStringLiteral(" %");
}

} // namespace

TfmResumenPresuUnids::TfmResumenPresuUnids(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Información de unidades presupuestadas por artículo"));
    auto *layout = new QVBoxLayout(this);
    // The caption array is taken by reference, so the range-for sees each array's own length (two,
    // three or six captions).
    const auto filas = [this](QFormLayout *f, auto &titulos) {
        for (const char *t : titulos) {
            auto *l = new QLabel;
            m_etiquetas.insert(QString::fromUtf8(t), l);
            f->addRow(QString::fromUtf8(t), l);
        }
    };
    auto *articulo = new QFormLayout;
    filas(articulo, kResumenUnidsArticulo);
    layout->addLayout(articulo);
    auto *depto = new QGroupBox(QStringLiteral("En Porcentaje y control por depto:"));
    // A form layout built with the group box as its parent becomes that box's layout.
    filas(new QFormLayout(depto), kResumenUnidsDepto);
    layout->addWidget(depto);
    auto *cifras = new QGroupBox(QStringLiteral("Unidades surtidas y presupuestadas:"));
    filas(new QFormLayout(cifras), kResumenUnidsCifras);
    layout->addWidget(cifras);
    m_aviso =
        new QLabel(QStringLiteral("El porcentaje real a sobrepasado al porcentaje de control."));
    m_aviso->setStyleSheet(QStringLiteral("color: red"));
    // The warning stays hidden until Mostrar finds the aviso flag set in the figures.
    m_aviso->setVisible(false);
    layout->addWidget(m_aviso);
    m_nota = new QLabel;
    layout->addWidget(m_nota);
    auto *aceptar = new QPushButton(QStringLiteral("Aceptar"));
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(aceptar);
}

QLabel *TfmResumenPresuUnids::etiqueta(const QString &titulo) const
{
    return m_etiquetas.value(titulo);
}

void TfmResumenPresuUnids::FormShow(Database &database)
{
    // When the read fails, figuras keeps only what is set here, so Mostrar still shows the year
    // asked for, with the other figures as they stand by default.
    FigurasUnidades figuras;
    figuras.articuloId = ArticuloId;
    figuras.ano = Ano;
    try {
        Transaction tr(database);
        figuras =
            ConsultarPresupuestoUnidades(tr, ArticuloId, Ano, DepartamentoId, UnidSurtFuturas);
        tr.rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
    Mostrar(figuras);
}

void TfmResumenPresuUnids::Mostrar(const FigurasUnidades &f)
{
    // The red marking depends only on the UnidSurtFuturas input, not on the figures: 3 units about
    // to be supplied turn the note on and two labels red, while 0 or less leaves them black.
    m_rojo = UnidSurtFuturas > Decimal(0);
    m_nota->setText(m_rojo ? QStringLiteral("Se considéran unidades por surtir en el documento. ")
                           : QString());
    m_aviso->setVisible(f.aviso);
    const auto poner = [this](const char *titulo, const QString &texto) {
        m_etiquetas.value(QString::fromUtf8(titulo))->setText(texto);
    };
    poner("Artículo:", f.nombreArticulo);
    poner("Clave del artículo:", f.claveArticulo);
    poner("Departamento:", f.departamento);
    poner("Pctje Real:", porcentajeUnidades(f.pctjeReal));
    poner("Pctje Aviso:", porcentajeUnidades(f.pctjeAviso));
    poner("Año presupuesto:", QString::number(f.ano));
    poner("Unidades Presupuestadas:", cifraUnidades(f.cantidadPres));
    poner("Unidades Surtidas Total:", cifraUnidades(f.cantidadSurt));
    poner("Diferencia:", cifraUnidades(f.diferencia));
    poner("Unidades Surtidas Req:", cifraUnidades(f.cantidadSurtReq));
    poner("Unidades Surtidas Cot:", cifraUnidades(f.cantidadSurtCot));
    // Both colours are set explicitly, so a red left by an earlier showing of the reused dialog is
    // cleared.
    const QString color = m_rojo ? QStringLiteral("color: red") : QStringLiteral("color: black");
    for (const char *t : {"Unidades Surtidas Total:", "Pctje Real:"})
        m_etiquetas.value(QString::fromUtf8(t))->setStyleSheet(color);
}

void MostrarResumenPresuUnids(int articuloId, int ano, int departamentoId,
                              const Decimal &unidSurtFuturas)
{
    // One instance for every document window, gone before the application object.
    static TfmResumenPresuUnids *ventana = nullptr;
    // The dialog is created on the first call with no parent, and its clean-up routine is
    // registered once, together with that creation.
    if (!ventana) {
        ventana = new TfmResumenPresuUnids;
        qAddPostRoutine([] {
            delete ventana;
            ventana = nullptr;
        });
    }
    ventana->ArticuloId = articuloId;
    ventana->Ano = ano;
    ventana->DepartamentoId = departamentoId;
    ventana->UnidSurtFuturas = unidSurtFuturas;
    // The inputs are set before FormShow because the query reads them. The labels are filled
    // before exec, so the dialog opens with the figures already shown.
    ventana->FormShow(Form1().IBDatabase1);
    ventana->exec();
}

} // namespace rq::presupuesto

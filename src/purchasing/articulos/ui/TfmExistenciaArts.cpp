/*
 * Shows one article's stock, committed and available quantities for one warehouse at a time. Each
 * showing creates a busquedas::Existencia on the main database for ArticuloId, opens it and fills
 * the warehouse combo from its list; choosing a warehouse asks it for that warehouse, and
 * MostrarFiguras copies its figures into the read-only boxes. FormClose calls Aceptar on it and
 * drops it, so the logic object lives only from show to close.
 */
#include "purchasing/articulos/ui/TfmExistenciaArts.h"
#include "common/errores/MensajeError.h"

#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq {

namespace {

// Read-only, right-aligned box used for each of the three quantities.
QLineEdit *cifra(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

TfmExistenciaArts::TfmExistenciaArts(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Existencia del artículo"));
    EditArticulo = new QLineEdit(this);
    EditArticulo->setReadOnly(true);
    dblcAlmacen = new QComboBox(this);
    EditExistencia = cifra(this);
    EditComprometida = cifra(this);
    EditDisponible = cifra(this);
    lblUnidad1 = new QLabel(this);
    lblUnidad2 = new QLabel(this);
    lblUnidad3 = new QLabel(this);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);

    // Puts a quantity box and its unit label side by side on one form row.
    const auto fila = [this](QLineEdit *edit, QLabel *unidad) {
        auto *l = new QHBoxLayout;
        l->addWidget(edit);
        l->addWidget(unidad);
        return l;
    };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Artículo:"), EditArticulo);
    form->addRow(QStringLiteral("Almacén:"), dblcAlmacen);
    form->addRow(QStringLiteral("Existencia actual:"), fila(EditExistencia, lblUnidad1));
    form->addRow(QStringLiteral("Comprometida:"), fila(EditComprometida, lblUnidad2));
    form->addRow(QStringLiteral("Disponible:"), fila(EditDisponible, lblUnidad3));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(filaBotones({btnAceptar}));

    // activated is sent only on a user's choice, so setting the index in FormShow does not call
    // dblcAlmacenChange; FormShow shows the figures itself.
    connect(dblcAlmacen, &QComboBox::activated, this, [this] { dblcAlmacenChange(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
}

void TfmExistenciaArts::FormShow()
{
    // A new logic object for every showing, so nothing from the last article carries over.
    m_logica = std::make_unique<busquedas::Existencia>(Form1().IBDatabase1);
    m_logica->ArticuloId = ArticuloId;
    dblcAlmacen->clear();
    try {
        // A failed Abrir is shown, and the window still fills from whatever the object then holds.
        m_logica->Abrir();
    } catch (const DbError &e) {
        avisarError(e);
    }
    for (const catalogos::Opcion &almacen : m_logica->almacenes())
        dblcAlmacen->addItem(almacen.nombre, almacen.id);
    // The first warehouse is selected when there is one, none when the list is empty.
    dblcAlmacen->setCurrentIndex(dblcAlmacen->count() > 0 ? 0 : -1);
    MostrarFiguras();
}

void TfmExistenciaArts::dblcAlmacenChange()
{
    // Ignores a choice made when no object exists, before the first showing or after a close.
    if (!m_logica)
        return;
    try {
        m_logica->ElegirAlmacen(dblcAlmacen->currentData().toInt());
    } catch (const DbError &e) {
        avisarError(e);
    }
    MostrarFiguras();
}

void TfmExistenciaArts::MostrarFiguras()
{
    const busquedas::FigurasExistencia &f = m_logica->figuras();
    EditArticulo->setText(f.articulo);
    // Each quantity has two decimals, and the same unit text goes under all three.
    EditExistencia->setText(formats::number(f.actual, 2));
    EditComprometida->setText(formats::number(f.comprometida, 2));
    EditDisponible->setText(formats::number(f.disponible, 2));
    for (QLabel *unidad : {lblUnidad1, lblUnidad2, lblUnidad3})
        unidad->setText(f.unidad);
}

void TfmExistenciaArts::btnAceptarClick()
{
    accept();
}

void TfmExistenciaArts::FormClose()
{
    // Runs Aceptar once for each showing, reports a DbError, then drops the object so later combo
    // events do nothing.
    if (!m_logica)
        return;
    try {
        m_logica->Aceptar();
    } catch (const DbError &e) {
        avisarError(e);
    }
    m_logica.reset();
}

} // namespace rq

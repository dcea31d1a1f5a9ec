/*
 * Builds one search window for the four supplier and article search kinds, taking its captions
 * from the kind and adding an image pane only for article searches. The controls feed a
 * busquedas::Busqueda: ArmarBusqueda copies the options and the caller's Origen and DepartamentoId
 * into it and builds the statement, AbrirLista reloads the filter combo and opens the result model
 * that the table shows, and DevolverSeleccion stores what the current row maps to before
 * accepting. A key filter on the text box, the Buscar button and the table moves Enter from text
 * to search to list to Aceptar, and Escape cancels. Database errors are shown with avisarError and
 * the window stays open.
 */
#include "purchasing/articulos/ui/TfmBusqueda.h"

#include "common/errores/MensajeError.h"
#include "common/textos/LimiteTexto.h"
#include "common/ui/AnchoColumnas.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rq {

using busquedas::TipoBusqueda;

namespace {

// Window sizes without and with the image pane; the pane's fixed width is their difference less
// 20, so 830 - 550 - 20 = 260 pixels.
constexpr QSize kSinImagen(550, 470);
constexpr QSize kConImagen(830, 470);

// Captions of one search kind, in order: window title, text label, filter check box and list
// label, kept as UTF-8 and turned into QString with fromUtf8.
struct Textos
{
    const char *titulo;
    const char *etiqueta;
    const char *filtro;
    const char *lista;
};

// Gives each of the four kinds its own captions; a value outside them falls through to a Textos
// whose four pointers are null.
Textos textosDe(TipoBusqueda tipo)
{
    switch (tipo) {
    case TipoBusqueda::ProveedorPorNombre:
        return {"Buscar proveedor por nombre", "&Nombre:", "&Tipos de proveedores",
                "&Lista de proveedores encontrados:"};
    case TipoBusqueda::ProveedorPorClave:
        return {"Buscar proveedor por clave", "Cla&ve:", "&Tipos de proveedores",
                "&Lista de proveedores encontrados:"};
    case TipoBusqueda::ArticuloPorNombre:
        return {"Buscar artículo por nombre", "&Nombre:", "&Líneas de artículos",
                "&Lista de artículos encontrados:"};
    case TipoBusqueda::ArticuloPorClave:
        return {"Buscar artículo por clave", "Cla&ve:", "&Líneas de artículos",
                "&Lista de artículos encontrados:"};
    }
    return {};
}

// Treats the main Return key and the keypad Enter alike, so both work in the key filter below.
bool esEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TfmBusqueda::TfmBusqueda(TipoBusqueda tipo, QWidget *parent)
    : VentanaModulo(parent)
    , m_busqueda(tipo)
{
    const Textos textos = textosDe(tipo);
    const bool articulos = busquedas::esBusquedaDeArticulos(tipo);
    setWindowTitle(QString::fromUtf8(textos.titulo));

    lblClave = new QLabel(QString::fromUtf8(textos.etiqueta), this);
    eClave = new QLineEdit(this);
    lblClave->setBuddy(eClave);
    cbCoincidir = new QCheckBox(QStringLiteral("&Coincidir mayúsculas y minúsculas"), this);
    cbPalabras = new QCheckBox(QStringLiteral("&Palabras en cualquier posición"), this);
    // Words in any position is the starting state, and the limit set next is computed for it.
    cbPalabras->setChecked(true);
    limitarCaracteres(eClave, busquedas::LargoMaximoTexto(tipo, true));
    // A pattern at the start adds one "%" fewer, so it leaves room for one more character.
    connect(cbPalabras, &QCheckBox::toggled, this, [this, tipo](bool cualquierPosicion) {
        const int maximo = busquedas::LargoMaximoTexto(tipo, cualquierPosicion);
        limitarCaracteres(eClave, maximo);
        // When the limit has just dropped, text already typed past it is cut, so eClave never
        // holds more characters than the statement allows.
        if (contarCaracteres(eClave->text()) > maximo)
            eClave->setText(recortarCaracteres(eClave->text(), maximo));
    });
    cbFiltro = new QCheckBox(QString::fromUtf8(textos.filtro), this);
    dblcFiltro = new QComboBox(this);
    // Starts disabled; the toggled connection below and EnfocarResultado keep its enabled state
    // equal to cbFiltro's.
    dblcFiltro->setEnabled(false);
    lblLista = new QLabel(QString::fromUtf8(textos.lista), this);
    dbgResultado = new QTableView(this);
    // The table shows the search's own result model, so every Abrir refreshes the list without
    // binding it again.
    dbgResultado->setModel(&m_busqueda.resultado());
    dbgResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgResultado->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgResultado->verticalHeader()->hide();
    dbgResultado->horizontalHeader()->setStretchLastSection(true);
    // Each column is sized from the model's column list, using its field's content kind and its
    // declared width.
    for (int c = 0; c < m_busqueda.resultado().columnas().size(); ++c) {
        const auto &columna = m_busqueda.resultado().columnas().at(c);
        ui::ajustarColumna(dbgResultado, c, ui::contenidoDeCampo(columna.campo), columna.ancho);
    }
    lblLista->setBuddy(dbgResultado);
    btnBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // With auto-default off no button takes Enter by itself; eventFilter decides what Enter does
    // in each control.
    for (QPushButton *boton : {btnBuscar, btnAceptar, btnCancelar})
        boton->setAutoDefault(false);

    auto *opciones = new QGridLayout;
    opciones->addWidget(lblClave, 0, 0);
    opciones->addWidget(eClave, 0, 1);
    opciones->addWidget(btnBuscar, 0, 2);
    opciones->addWidget(cbCoincidir, 1, 1);
    opciones->addWidget(cbPalabras, 2, 1);
    opciones->addWidget(cbFiltro, 3, 0);
    opciones->addWidget(dblcFiltro, 3, 1);
    auto *izquierda = new QVBoxLayout;
    izquierda->addLayout(opciones);
    izquierda->addWidget(lblLista);
    izquierda->addWidget(dbgResultado, 1);
    if (articulos) {
        cbImagen = new QCheckBox(QStringLiteral("Mostrar la imagen del artículo"), this);
        izquierda->addWidget(cbImagen);
    }
    izquierda->addLayout(filaBotones({btnAceptar, btnCancelar}));
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(izquierda, 1);
    if (articulos) {
        imgArticulo = new QLabel(this);
        imgArticulo->setFixedWidth(kConImagen.width() - kSinImagen.width() - 20);
        imgArticulo->setAlignment(Qt::AlignCenter);
        imgArticulo->hide();
        layout->addWidget(imgArticulo);
        connect(cbImagen, &QCheckBox::clicked, this, [this] { cbImagenClick(); });
        // Moving to another row reloads the picture; MostrarImagen returns at once while the image
        // box is unticked.
        connect(dbgResultado->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { MostrarImagen(); });
    }
    resize(kSinImagen);

    // Keeps the filter combo usable only while its check box is ticked.
    connect(cbFiltro, &QCheckBox::toggled, dblcFiltro, &QWidget::setEnabled);
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { DevolverSeleccion(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(dbgResultado, &QTableView::doubleClicked, this, [this] { DevolverSeleccion(); });
    // Key presses of these three widgets pass through eventFilter below.
    eClave->installEventFilter(this);
    btnBuscar->installEventFilter(this);
    dbgResultado->installEventFilter(this);
}

// Copies every window option plus the caller's Origen and DepartamentoId into the search, then
// builds its statement; a DbError is shown and the search keeps whatever statement it then holds.
void TfmBusqueda::ArmarBusqueda()
{
    busquedas::OpcionesBusqueda &o = m_busqueda.opciones;
    o.texto = eClave->text();
    o.coincidirMayusculas = cbCoincidir->isChecked();
    o.palabrasCualquierPosicion = cbPalabras->isChecked();
    o.filtrar = cbFiltro->isChecked();
    o.filtro = dblcFiltro->currentText();
    m_busqueda.Origen = Origen;
    m_busqueda.DepartamentoId = DepartamentoId;
    try {
        m_busqueda.ArmarBusqueda(Form1().IBDatabase1);
    } catch (const DbError &e) {
        avisarError(e);
    }
}

void TfmBusqueda::AbrirLista()
{
    try {
        // The chosen filter is kept by text across the refill and selected again; findText gives
        // -1 when it is gone, and max(0, ...) falls back to the first entry.
        const QString filtro = dblcFiltro->currentText();
        dblcFiltro->clear();
        dblcFiltro->addItems(m_busqueda.LeerFiltros(Form1().IBDatabase1));
        dblcFiltro->setCurrentIndex(std::max(0, dblcFiltro->findText(filtro)));
        // A failure reading the filters skips opening the list; either failure is shown and the
        // row selection below still runs.
        m_busqueda.Abrir(Form1().IBDatabase1);
    } catch (const DbError &e) {
        avisarError(e);
    }
    // Makes the first result current so Aceptar and double-click have a row without a click first.
    if (m_busqueda.resultado().filas() > 0)
        dbgResultado->setCurrentIndex(m_busqueda.resultado().index(0, 0));
}

void TfmBusqueda::EnfocarResultado()
{
    // With results the focus goes to the list, otherwise back to the text so the user can type
    // again.
    if (m_busqueda.resultado().filas() > 0)
        dbgResultado->setFocus();
    else
        eClave->setFocus();
    dblcFiltro->setEnabled(cbFiltro->isChecked());
}

void TfmBusqueda::FormShow()
{
    // Clears the last choice, so a showing that ends without Aceptar hands back nothing.
    m_seleccion = {};
    // The image option starts unticked on every showing, with the pane hidden and the window at
    // its narrow size.
    if (cbImagen) {
        cbImagen->setChecked(false);
        imgArticulo->hide();
        resize(kSinImagen);
    }
    // Opens with the statement the caller built through ArmarBusqueda before showing the window.
    AbrirLista();
    EnfocarResultado();
}

void TfmBusqueda::FormClose()
{
    // The search is closed with the window; the next FormShow opens it again.
    m_busqueda.Cerrar();
}

void TfmBusqueda::btnBuscarClick()
{
    // Rebuilds the statement from the controls as they are now, reopens the list and moves the
    // focus by its result.
    ArmarBusqueda();
    AbrirLista();
    EnfocarResultado();
}

int TfmBusqueda::filaActual() const
{
    const QModelIndex actual = dbgResultado->currentIndex();
    // -1 when no row is current, as with an empty list.
    return actual.isValid() ? actual.row() : -1;
}

void TfmBusqueda::DevolverSeleccion()
{
    // The search turns the row into the selection that Seleccion() returns, then accept() closes
    // the dialog.
    m_seleccion = m_busqueda.DevolverSeleccion(filaActual());
    accept();
}

void TfmBusqueda::cbImagenClick()
{
    const bool mostrar = cbImagen->isChecked();
    imgArticulo->setVisible(mostrar);
    // Widens to kConImagen while the picture shows and narrows back to kSinImagen when hidden;
    // MostrarImagen then loads or clears it.
    resize(mostrar ? kConImagen : kSinImagen);
    MostrarImagen();
}

void TfmBusqueda::MostrarImagen()
{
    // Both are null in supplier searches; with the box unticked the label is emptied so no picture
    // from an earlier row stays.
    if (!imgArticulo || !cbImagen->isChecked()) {
        if (imgArticulo)
            imgArticulo->clear();
        return;
    }
    QPixmap imagen;
    try {
        // The current row's image bytes are decoded as JPEG; a DbError or bytes that do not decode
        // leave the pixmap null, and the label is cleared.
        imagen.loadFromData(
            m_busqueda.ImagenArticulo(Form1().IBDatabase1, m_busqueda.idDeFila(filaActual())),
            "JPG");
    } catch (const DbError &e) {
        avisarError(e);
    }
    if (imagen.isNull())
        imgArticulo->clear();
    else
        imgArticulo->setPixmap(imagen.scaled(imgArticulo->width(), height() - 40,
                                             Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TfmBusqueda::eventFilter(QObject *watched, QEvent *event)
{
    const auto *control = qobject_cast<QWidget *>(watched);
    // Only key presses on enabled widgets are handled here; every other event goes to the base
    // filter.
    if (event->type() != QEvent::KeyPress || (control && !control->isEnabled()))
        return VentanaModulo::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == eClave) {
        // Enter in the text only moves to Buscar and does not search yet; Escape cancels the
        // window.
        if (esEnter(key)) {
            btnBuscar->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    } else if (watched == btnBuscar) {
        // Enter searches (the button's own action) and leaves the focus on the list when it
        // found rows; the down arrow only moves to the list.
        if (esEnter(key)) {
            btnBuscarClick();
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            dbgResultado->setFocus();
            return true;
        }
    } else if (watched == dbgResultado) {
        // Enter in the list moves the focus to Aceptar rather than choosing the row.
        if (esEnter(key)) {
            btnAceptar->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    // Keys not handled above, and any other widget, go to the base filter.
    return VentanaModulo::eventFilter(watched, event);
}

} // namespace rq

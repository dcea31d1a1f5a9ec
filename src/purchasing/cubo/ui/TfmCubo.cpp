/*
 * Reads a cube's rows for FechaIni–FechaFin and TipoCubo, and lets the user place fields in row,
 * column and data zones. It redraws the pivot grid after every change. The three zone lists are
 * the only store of the layout: each item keeps its field, part or function in item data, and
 * esquema() rebuilds an EsquemaCubo from them whenever one is needed. FormShow expects the dates
 * and type to be set first. It fills m_datos on m_tr, and FormClose rolls that transaction back.
 * Layouts are loaded from and saved to .mds files under the RUTA preference, and the pivot can be
 * written to .xlsx.
 */
#include "purchasing/cubo/ui/TfmCubo.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace rq {

namespace {

// All items store their field under kRolCampoCubo, both dimensions and measures.
// itemDimensionCubo, itemMedidaCubo, dimensionesCubo and esquema() must agree on these roles.
constexpr int kRolCampoCubo = Qt::UserRole;
constexpr int kRolParteCubo = Qt::UserRole + 1;   // a dimension's part
constexpr int kRolFuncionCubo = Qt::UserRole + 2; // a measure's function

QListWidgetItem *itemDimensionCubo(const cubo::Dimension &d)
{
    auto *item = new QListWidgetItem(cubo::tituloDimension(d));
    item->setData(kRolCampoCubo, d.campo);
    item->setData(kRolParteCubo, static_cast<int>(d.parte));
    return item;
}

QListWidgetItem *itemMedidaCubo(const cubo::Medida &m)
{
    auto *item = new QListWidgetItem(cubo::tituloMedida(m));
    item->setData(kRolCampoCubo, m.campo);
    item->setData(kRolFuncionCubo, static_cast<int>(m.funcion));
    return item;
}

// List order becomes layout order, so the first item in Filas becomes the leftmost row dimension
// in the grid.
QList<cubo::Dimension> dimensionesCubo(const QListWidget *lista)
{
    QList<cubo::Dimension> r;
    for (int i = 0; i < lista->count(); ++i)
        r.append({lista->item(i)->data(kRolCampoCubo).toString(),
                  static_cast<cubo::Parte>(lista->item(i)->data(kRolParteCubo).toInt())});
    return r;
}

} // namespace

TfmCubo::TfmCubo(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_modulo(modulo)
    , m_tr(modulo.IBDatabase1)
{
    setObjectName(QStringLiteral("fmCubo"));
    setWindowTitle(QStringLiteral("Consulta de Información"));
    pcCubo = new QTabWidget(this);
    auto *pagina = new QWidget;
    tbCubo = new QToolBar(pagina);
    tbCubo->addAction(QStringLiteral("Abrir esquema"), this, [this] { AbrirEsquema(); });
    tbCubo->addAction(QStringLiteral("Guardar esquema"), this, [this] { GuardarEsquema(); });
    tbCubo->addAction(QStringLiteral("Exportar a Excel"), this, [this] { ExportarExcel(); });
    lbCampos = new QListWidget;
    lbFilas = new QListWidget;
    lbColumnas = new QListWidget;
    lbDatos = new QListWidget;
    grdCubo = new QTableWidget;
    grdCubo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCubo->verticalHeader()->hide();
    auto *aFilas = new QPushButton(QStringLiteral("A filas"));
    auto *aColumnas = new QPushButton(QStringLiteral("A columnas"));
    auto *aDatos = new QPushButton(QStringLiteral("A datos"));
    auto *zonas = new QGridLayout;
    zonas->addWidget(new QLabel(QStringLiteral("Campos")), 0, 0);
    zonas->addWidget(lbCampos, 1, 0, 3, 1);
    zonas->addWidget(aFilas, 1, 1);
    zonas->addWidget(aColumnas, 2, 1);
    zonas->addWidget(aDatos, 3, 1);
    zonas->addWidget(new QLabel(QStringLiteral("Filas")), 0, 2);
    zonas->addWidget(lbFilas, 1, 2, 3, 1);
    zonas->addWidget(new QLabel(QStringLiteral("Columnas")), 0, 3);
    zonas->addWidget(lbColumnas, 1, 3, 3, 1);
    zonas->addWidget(new QLabel(QStringLiteral("Datos")), 0, 4);
    zonas->addWidget(lbDatos, 1, 4, 3, 1);
    // The field list shows a good part of the cube's fields at once (its width follows the
    // longest field once they are read); the zones beside it share the rest of the width.
    const int filaLista = lbCampos->fontMetrics().height() + 4;
    for (QListWidget *l : {lbCampos, lbFilas, lbColumnas, lbDatos})
        l->setMinimumHeight(10 * filaLista + 2 * l->frameWidth());
    // Only the three zone columns stretch. The field list keeps the width that llenarCampos gives
    // it, and the buttons keep theirs.
    zonas->setColumnStretch(2, 1);
    zonas->setColumnStretch(3, 1);
    zonas->setColumnStretch(4, 1);
    auto *layoutPagina = new QVBoxLayout(pagina);
    layoutPagina->addWidget(tbCubo);
    layoutPagina->addLayout(zonas);
    layoutPagina->addWidget(grdCubo, 1);
    pcCubo->addTab(pagina, QStringLiteral("Análisis de Información"));

    btnSalir = new QPushButton(QStringLiteral("Cancelar y salir"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcCubo);
    layout->addLayout(filaBotones({btnSalir}));
    // The screen's whole height, less a title bar.
    const QRect pantalla = screen()->availableGeometry();
    // On a 1920×1080 screen this gives 1320×1040. Width is capped at 1320 and kept 40 px inside
    // the screen, and height is never less than 560.
    resize(std::min(pantalla.width() - 40, 1320), std::max(pantalla.height() - 40, 560));

    connect(aFilas, &QPushButton::clicked, this, [this] { Agregar(Zona::Filas); });
    connect(aColumnas, &QPushButton::clicked, this, [this] { Agregar(Zona::Columnas); });
    connect(aDatos, &QPushButton::clicked, this, [this] { Agregar(Zona::Datos); });
    for (Zona zona : {Zona::Filas, Zona::Columnas, Zona::Datos}) {
        QListWidget *l = lista(zona);
        // Double-clicking an item in a zone removes it; row(item) gives its index for Quitar.
        connect(l, &QListWidget::itemDoubleClicked, this,
                [this, zona, l](QListWidgetItem *item) { Quitar(zona, l->row(item)); });
    }
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

// Datos, and any value not listed, maps to lbDatos.
QListWidget *TfmCubo::lista(Zona zona) const
{
    switch (zona) {
    case Zona::Filas:
        return lbFilas;
    case Zona::Columnas:
        return lbColumnas;
    case Zona::Datos:
        break;
    }
    return lbDatos;
}

QString TfmCubo::carpetaEsquemas() const
{
    // m_ruta is read from the RUTA preference in FormShow, so this path depends on FormShow having
    // run.
    return m_ruta + u'/' + cubo::carpetaEsquemas(TipoCubo) + u'/';
}

void TfmCubo::FormShow()
{
    tbCubo->show();
    // Clearing first means a failed read leaves an empty cube rather than the previous period's
    // rows.
    m_datos = {};
    for (QListWidget *l : {lbCampos, lbFilas, lbColumnas, lbDatos})
        l->clear();
    pcCubo->setTabText(0, cubo::tituloCubo(TipoCubo));
    try {
        m_tr.ensureStarted();
        m_ruta = m_modulo.LeerPreferencia(QStringLiteral("RUTA"));
        m_datos = cubo::leerCubo(m_tr, TipoCubo, FechaIni, FechaFin);
    } catch (const DbError &e) {
        // The wait is ended before avisarError, and the flag is cleared so the end-wait further
        // down is not repeated.
        if (EsperaAlAbrir)
            dialogs().endWait();
        EsperaAlAbrir = false;
        avisarError(e);
    }
    // Even after a failure, the fields and grid are rebuilt from the empty m_datos and a layout
    // file is still offered.
    llenarCampos();
    Recalcular();
    if (EsperaAlAbrir) {
        dialogs().endWait();
        EsperaAlAbrir = false;
    }
    AbrirEsquema();
}

void TfmCubo::FormClose()
{
    // Drops the rows and the grid, and rolls back the transaction the rows were read on.
    m_datos = {};
    grdCubo->clear();
    m_tr.rollback();
}

void TfmCubo::llenarCampos()
{
    // Each field yields one item per part that partesDe gives its class, starting with the plain
    // value.
    for (const cubo::CampoCubo &campo : m_datos.campos)
        for (cubo::Parte parte : cubo::partesDe(campo.clase))
            lbCampos->addItem(itemDimensionCubo({campo.nombre, parte}));
    if (lbCampos->count() > 0)
        lbCampos->setCurrentRow(0);
    // Every field whole, with room for the scroll bar.
    lbCampos->setMinimumWidth(
        lbCampos->sizeHintForColumn(0) + 2 * lbCampos->frameWidth() + 8 +
        lbCampos->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lbCampos));
}

void TfmCubo::Agregar(Zona zona)
{
    QListWidgetItem *actual = lbCampos->currentItem();
    if (!actual)
        return;
    const cubo::Dimension d{actual->data(kRolCampoCubo).toString(),
                            static_cast<cubo::Parte>(actual->data(kRolParteCubo).toInt())};
    // A measure uses only the field, and the selected part is ignored. Measures are not checked
    // for duplicates, so adding a field twice gives two columns.
    if (zona == Zona::Datos) {
        const int i = m_datos.indice(d.campo);
        lbDatos->addItem(
            itemMedidaCubo({d.campo, cubo::funcionPorOmision(m_datos.campos.at(i).clase)}));
    } else {
        // A dimension stands once in the layout.
        if (esquema().filas.contains(d) || esquema().columnas.contains(d))
            return;
        lista(zona)->addItem(itemDimensionCubo(d));
    }
    Recalcular();
}

void TfmCubo::Quitar(Zona zona, int fila)
{
    // takeItem hands the item over, so it is deleted here.
    delete lista(zona)->takeItem(fila);
    Recalcular();
}

cubo::EsquemaCubo TfmCubo::esquema() const
{
    cubo::EsquemaCubo e;
    e.filas = dimensionesCubo(lbFilas);
    e.columnas = dimensionesCubo(lbColumnas);
    for (int i = 0; i < lbDatos->count(); ++i)
        e.datos.append({lbDatos->item(i)->data(kRolCampoCubo).toString(),
                        static_cast<cubo::Funcion>(lbDatos->item(i)->data(kRolFuncionCubo).toInt())});
    return e;
}

// Only the three zones are cleared; the field list stays. The grid is recalculated once, after all
// items are in.
void TfmCubo::setEsquema(const cubo::EsquemaCubo &esquema)
{
    for (QListWidget *l : {lbFilas, lbColumnas, lbDatos})
        l->clear();
    for (const auto &d : esquema.filas)
        lbFilas->addItem(itemDimensionCubo(d));
    for (const auto &d : esquema.columnas)
        lbColumnas->addItem(itemDimensionCubo(d));
    for (const auto &m : esquema.datos)
        lbDatos->addItem(itemMedidaCubo(m));
    Recalcular();
}

bool TfmCubo::AbrirEsquema()
{
    const QString archivo = dialogs().openFile(QStringLiteral("Abrir esquema"), carpetaEsquemas(),
                                               cubo::kFiltroEsquemas);
    // Cancelling, or picking a path that is not a file, leaves the current layout untouched.
    if (archivo.isEmpty() || !QFileInfo(archivo).isFile())
        return false;
    return CargarEsquema(archivo);
}

bool TfmCubo::CargarEsquema(const QString &archivo)
{
    try {
        const cubo::EsquemaCubo leido = cubo::leerEsquema(archivo);
        // Computed on the layout as read, before esquemaValido drops those fields, so the message
        // can name them.
        const QStringList ajenos = cubo::camposAjenos(m_datos, leido);
        setEsquema(cubo::esquemaValido(m_datos, leido));
        if (!ajenos.isEmpty())
            dialogs().information(
                QStringLiteral("El esquema nombra campos que este cubo no tiene; se omiten: ") +
                ajenos.join(QStringLiteral(", ")));
        return true;
    } catch (const cubo::ErrorEsquema &e) {
        dialogs().error(e.mensaje());
        return false;
    }
}

void TfmCubo::GuardarEsquema()
{
    QString archivo = dialogs().saveFile(QStringLiteral("Guardar esquema"), carpetaEsquemas(),
                                         cubo::kFiltroEsquemas);
    if (archivo.isEmpty())
        return;
    // The suffix is checked case-insensitively: "mio" becomes "mio.mds", while "A.MDS" is kept as
    // it is.
    if (!archivo.endsWith(QStringLiteral(".mds"), Qt::CaseInsensitive))
        archivo += QStringLiteral(".mds");
    try {
        cubo::guardarEsquema(archivo, TipoCubo, esquema());
    } catch (const cubo::ErrorEsquema &e) {
        dialogs().error(e.mensaje());
    }
}

void TfmCubo::ExportarExcel()
{
    QString archivo = dialogs().saveFile(QStringLiteral("Exportar a Excel"), m_ruta,
                                         QStringLiteral("Libro de Excel (*.xlsx)"));
    if (archivo.isEmpty())
        return;
    if (!archivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        archivo += QStringLiteral(".xlsx");
    try {
        // A fresh pivot is built from the current zones, so the file matches what the grid shows.
        cubo::exportarXlsx(archivo, cubo::TablaPivote(m_datos, esquema()),
                           cubo::tituloCubo(TipoCubo).trimmed());
    } catch (const cubo::ErrorEsquema &e) {
        dialogs().error(e.mensaje());
    }
}

void TfmCubo::Recalcular()
{
    grdCubo->clear();
    const cubo::TablaPivote tabla(m_datos, esquema());
    const auto &e = tabla.esquema();
    // At least one leading column, so the totals row has a cell for "Total" even without row
    // dimensions.
    const int nDims = std::max<int>(1, int(e.filas.size()));
    const int nMedidas = tabla.medidas();
    // With 2 row dimensions, 3 column combinations and 2 measures, the grid has 2 + 3·2 + 2 = 10
    // columns.
    const int nColumnas = nDims + tabla.columnas() * nMedidas + nMedidas;
    grdCubo->setColumnCount(nColumnas);
    // With no measures only the headers are shown; otherwise one extra row holds the column
    // totals.
    grdCubo->setRowCount(nMedidas > 0 ? tabla.filas() + 1 : 0);
    QStringList titulos;
    for (int i = 0; i < nDims; ++i)
        titulos << (i < e.filas.size() ? cubo::tituloDimension(e.filas.at(i)) : QString());
    for (int c = 0; c < tabla.columnas(); ++c)
        for (int m = 0; m < nMedidas; ++m) {
            QStringList partes = tabla.textosColumna(c);
            // The measure title is added when there are several measures or when the column has no
            // dimension texts; with ["X"] and two measures a header reads "X / Suma de CANTIDAD".
            if (nMedidas > 1 || partes.isEmpty())
                partes << cubo::tituloMedida(e.datos.at(m));
            titulos << partes.join(QStringLiteral(" / "));
        }
    for (int m = 0; m < nMedidas; ++m)
        titulos << QStringLiteral("Total");
    grdCubo->setHorizontalHeaderLabels(titulos);
    if (nMedidas == 0)
        return;
    auto numero = [&](int f, int c, const QString &texto) {
        auto *item = new QTableWidgetItem(texto);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdCubo->setItem(f, c, item);
    };
    for (int f = 0; f < tabla.filas(); ++f) {
        const QStringList textos = tabla.textosFila(f);
        for (int i = 0; i < textos.size(); ++i)
            grdCubo->setItem(f, i, new QTableWidgetItem(textos.at(i)));
        // c advances for every cell, including empty ones, so each value lands under its own
        // header.
        int c = nDims;
        for (int col = 0; col < tabla.columnas(); ++col)
            for (int m = 0; m < nMedidas; ++m, ++c) {
                const Value v = tabla.celda(f, col, m);
                // A cell no line fell into stays blank rather than showing 0.
                if (!v.isNull())
                    numero(f, c, tabla.textoNumero(v.asDecimal(), m));
            }
        for (int m = 0; m < nMedidas; ++m)
            numero(f, c++, tabla.textoNumero(tabla.totalFila(f, m), m));
    }
    // The totals row sits just below the last pivot row.
    const int total = tabla.filas();
    grdCubo->setItem(total, 0, new QTableWidgetItem(QStringLiteral("Total")));
    int c = nDims;
    for (int col = 0; col < tabla.columnas(); ++col)
        for (int m = 0; m < nMedidas; ++m)
            numero(total, c++, tabla.textoNumero(tabla.totalColumna(col, m), m));
    for (int m = 0; m < nMedidas; ++m)
        numero(total, c++, tabla.textoNumero(tabla.total(m), m));
    // Each column as wide as its title and its values.
    grdCubo->resizeColumnsToContents();
}

} // namespace rq

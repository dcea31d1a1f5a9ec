#include "purchasing/cotizaciones/ui/RejillaLineas.h"

#include "common/ui/LimiteCaracteres.h"
#include "purchasing/autorizacion/ui/TfmInfoAutNivelRen.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/articulos/ui/TfmExistenciaArts.h"
#include "purchasing/cotizaciones/ControlPresupuestal.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/ui/ControlesComunes.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace rq::cotizaciones {

namespace {

bool conBusqueda(int columna)
{
    return columna == DetalleCotizacion::colClave || columna == DetalleCotizacion::colNombre ||
           columna == DetalleCotizacion::colProveedor;
}

} // namespace

// Editors of the line grid: the key, name and line-supplier cells carry a search (button or
// F4), and lines of an open order are drawn in bold.
class DelegadoLineas : public catalogos::DelegadoTabla
{
public:
    DelegadoLineas(RejillaLineas *rejilla, DetalleCotizacion &lineas)
        : catalogos::DelegadoTabla(rejilla)
        , m_rejilla(rejilla)
        , m_lineas(lineas)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = nullptr;
        const int columna = index.column();
        if (conBusqueda(columna)) {
            auto *linea = new QLineEdit(parent);
            // The article key and name columns of the line (20 and 200 characters).
            limitarCaracteres(linea, columna == DetalleCotizacion::colClave ? 20 : 200);
            RejillaLineas *rejilla = m_rejilla;
            BotonBusqueda(linea, [rejilla, columna] { rejilla->BuscarEnColumna(columna); });
            linea->installEventFilter(rejilla);
            linea->setProperty("columnaBusqueda", columna);
            editor = linea;
        } else {
            editor = catalogos::DelegadoTabla::createEditor(parent, option, index);
        }
        m_editor = editor;
        return editor;
    }

    // The font a cell of the grid is drawn with.
    QFont fuente(const QModelIndex &index) const
    {
        QStyleOptionViewItem opcion;
        initStyleOption(&opcion, index);
        return opcion.font;
    }

    // The open editor, or null when none is open.
    QLineEdit *editorAbierto() const { return qobject_cast<QLineEdit *>(m_editor.data()); }

    // Closes the open editor without handing its text to the line.
    void descartar()
    {
        if (QWidget *editor = m_editor.data()) {
            m_editor.clear();
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        catalogos::DelegadoTabla::initStyleOption(option, index);
        if (m_lineas.Negrita(index.row()))
            option->font.setBold(true);
    }

private:
    RejillaLineas *m_rejilla;
    DetalleCotizacion &m_lineas;
    mutable QPointer<QWidget> m_editor;
};

RejillaLineas::RejillaLineas(Cotizacion &documento, AbrirPresuUnids abrirResumenPresuUnids,
                             QWidget *parent)
    : catalogos::RejillaEditable(parent)
    , m_documento(documento)
    , m_abrirResumenPresuUnids(std::move(abrirResumenPresuUnids))
{
    setObjectName(QStringLiteral("dbgArticulos"));
    m_delegado = new DelegadoLineas(this, m_documento.lineas());
    setItemDelegate(m_delegado);
    setTabla(&m_documento.lineas());
    // Names and descriptions take the width the other columns leave, and what does not fit
    // in it goes on to another line of the row rather than being cut.
    QHeaderView *titulos = horizontalHeader();
    titulos->setStretchLastSection(false);
    for (int c : {int(DetalleCotizacion::colNombre), int(DetalleCotizacion::colDescripcion)})
        titulos->setSectionResizeMode(c, QHeaderView::Stretch);
    setWordWrap(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Its keys and its entry go through the same filter as its editors' F4.
    installEventFilter(this);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                m_documento.presupuesto().AjustarEdicionArticulos(actual.row());
            });
    setPostAlSalir(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *ahora) {
        const auto enRejilla = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
        if (enRejilla(antes) && ahora && !enRejilla(ahora) && ahora->window() == window())
            postPendiente();
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &) { dbgArticulosDblClick(); });
    m_fmInfoAutNivelRen = new autorizacion::TfmInfoAutNivelRen(this);
}

void RejillaLineas::BuscarEnColumna(int columna)
{
    DetalleCotizacion &lineas = m_documento.lineas();
    const QModelIndex actual = currentIndex();
    if (!lineas.editable() || !actual.isValid() || !conBusqueda(columna))
        return;
    const int fila = actual.row();
    const QLineEdit *editor = m_delegado->editorAbierto();
    const QString texto = editor && actual.column() == columna
                              ? editor->text()
                              : lineas.index(fila, columna).data(Qt::EditRole).toString();
    // The search is modal: the editor goes first, so that losing the focus does not hand the
    // text not yet searched to the line.
    m_delegado->descartar();
    TfmBusqueda *fm = nullptr;
    QString campo;
    if (columna == DetalleCotizacion::colClave) {
        fm = &fmBuscArtClave();
        campo = QStringLiteral("dbClaveArt");
    } else if (columna == DetalleCotizacion::colNombre) {
        fm = &fmBuscArtNom();
        campo = QStringLiteral("dbNombreArt");
    } else {
        fm = &fmBuscProvNom();
        campo = QStringLiteral("dbNombreProvDet");
    }
    fm->Origen =
        columna == DetalleCotizacion::colProveedor ? QStringLiteral("24") : QStringLiteral("2");
    fm->DepartamentoId = 0;
    fm->eClave->setText(texto);
    fm->ArmarBusqueda();
    fm->exec();
    const busquedas::Seleccion &seleccion = fm->Seleccion();
    if (!seleccion.para(QStringLiteral("TfmCotizaciones"), campo))
        return;
    // As if typed into the cell and left: the cell's exit rule runs.
    lineas.setData(lineas.index(fila, columna), seleccion.valor.asString(), Qt::EditRole);
    setCurrentIndex(lineas.index(fila, columna));
}

bool RejillaLineas::dbgArticulosKeyDown(int key)
{
    DetalleCotizacion &lineas = m_documento.lineas();
    const int fila = filaActual();
    switch (key) {
    case Qt::Key_F9:
        if (const int articuloId = lineas.TeclaF9(fila); articuloId > 0) {
            TfmExistenciaArts &fm = fmExistenciaArts();
            fm.ArticuloId = articuloId;
            fm.exec();
        }
        return true;
    case Qt::Key_F6:
        if (const auto parametros = lineas.TeclaF6(fila); parametros && m_abrirResumenPresuUnids)
            m_abrirResumenPresuUnids(*parametros);
        return true;
    case Qt::Key_F2:
        MostrarResultado(lineas.TeclaF2());
        return true;
    case Qt::Key_F4:
        if (!currentIndex().isValid() || !conBusqueda(currentIndex().column()))
            return false;
        BuscarEnColumna(currentIndex().column());
        return true;
    default:
        return false;
    }
}

void RejillaLineas::dbgArticulosDblClick()
{
    bool abrir = false;
    const int fila = filaActual();
    DetalleCotizacion &lineas = m_documento.lineas();
    MostrarResultado(lineas.dbgArticulosDblClick(fila, &abrir));
    if (!abrir)
        return;
    m_fmInfoAutNivelRen->Mostrar(lineas.valor(fila, QStringLiteral("NIVEL_AUT1")),
                                 lineas.valor(fila, QStringLiteral("DESCRIP_AUT1")),
                                 lineas.valor(fila, QStringLiteral("FECHA_AUT1")));
    m_fmInfoAutNivelRen->exec();
}

QFont RejillaLineas::fuenteRenglon(int fila)
{
    return m_delegado->fuente(m_documento.lineas().index(fila, DetalleCotizacion::colClave));
}

bool RejillaLineas::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled control does nothing, though its filter still sees the presses sent to it.
    if (auto *control = qobject_cast<QWidget *>(watched); control && !control->isEnabled())
        return catalogos::RejillaEditable::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == this && dbgArticulosKeyDown(key))
            return true;
        if (key == Qt::Key_F4) {
            const QVariant columna = watched->property("columnaBusqueda");
            if (columna.isValid()) {
                BuscarEnColumna(columna.toInt());
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn && watched == this) {
        // Entering the grid sets what the current line's flags allow in both grids.
        m_documento.presupuesto().AjustarEdicionArticulos(filaActual());
    }
    return catalogos::RejillaEditable::eventFilter(watched, event);
}

} // namespace rq::cotizaciones

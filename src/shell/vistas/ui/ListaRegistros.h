#pragma once

#include "shell/vistas/ControlLista.h"

#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace rq {

// Column titles of the central list: the sorted column carries a mark at its right end, a
// small square in the active-caption colour with a triangle pointing down (descending) or up.
class EncabezadoRejilla : public QHeaderView
{
    Q_OBJECT
public:
    explicit EncabezadoRejilla(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// The grid filter dialog: a text per offered field and how it must match.
class DialogoFiltroRejilla : public QDialog
{
    Q_OBJECT
public:
    // `campos` with their column titles; `actual` fills the texts.
    DialogoFiltroRejilla(const QList<QPair<QString, QString>> &campos,
                         const QList<CondicionFiltro> &actual, QWidget *parent = nullptr);
    QList<CondicionFiltro> condiciones() const;
    void setTexto(const QString &campo, const QString &texto);
    void setModo(CondicionFiltro::Modo modo);

private:
    QList<QPair<QString, QLineEdit *>> m_textos;
    QComboBox *m_modo = nullptr;
};

// The central list of the module window: the title button `lblTitulo` (its drop-down is the
// status menu of the document lists; a right click on the title bar gives "Documentos del
// usuario activo"), the grid `wwdbgRegistros`, the buttons beside it (`bgDerecho`) and the
// label of the accounting-account list. The logic is ControlLista; the module window wires
// the hooks of acciones() and calls the operations named below.
class ListaRegistros : public QWidget
{
    Q_OBJECT
public:
    explicit ListaRegistros(Modulo &modulo, QWidget *parent = nullptr);
    ~ListaRegistros() override;

    ControlLista &control() { return m_control; }
    AccionesLista &acciones() { return m_control.acciones(); }

    void CambiarVista(Vista vista) { m_control.CambiarVista(vista); }
    void ConfigurarMenusLista() { m_control.ConfigurarMenusLista(); }
    void CargarFiltros() { m_control.CargarFiltros(); }
    void GuardarFiltros() { m_control.GuardarFiltros(); }
    void OrdenRegistros(const QString &titulo, const QString &modo, int columna)
    {
        m_control.OrdenRegistros(titulo, modo, columna);
    }
    void AplicarOrden(int columna) { m_control.AplicarOrden(columna); }
    void AbrirRegistro() { m_control.AbrirRegistro(); }
    void ToolButton1Click() { m_control.ToolButton1Click(); } // "Nuevo"
    bool ValidarSeriesFolios(const QString &tipo) { return m_control.ValidarSeriesFolios(tipo); }

    // The picture of a button by its number in the program's image list; standard icons stand
    // in when it is not set.
    std::function<QIcon(int imagen)> icono;

    QToolButton *lblTitulo = nullptr;
    QTableView *wwdbgRegistros = nullptr;
    QWidget *bgDerecho = nullptr;
    QLabel *lblSaldoFinal = nullptr;
    QMenu *mnuEstatus = nullptr;
    QMenu *mnuUsuarioActivo = nullptr;
    QAction *actUsuarioActivo = nullptr;
    // The status items, in menu order.
    QList<QAction *> actEstatus;

    // The buttons beside the grid of the current view, in order.
    QList<QToolButton *> botones() const { return m_botones; }
    // "Filtros": the grid filter dialog over the offered fields (when the list is open).
    void Filtros();

Q_SIGNALS:
    void vistaCambiada(Vista vista, const QString &titulo);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construirBotones();
    void aplicarColumnas();
    void actualizarMenus();
    void seleccionarFila(int fila);
    void pulsar(BotonLista boton);
    QIcon iconoDe(BotonLista boton) const;

    ControlLista m_control;
    QWidget *m_barraTitulo = nullptr;
    QVBoxLayout *m_capaBotones = nullptr;
    QList<QToolButton *> m_botones;
    bool m_sincronizando = false;
};

} // namespace rq

#pragma once

#include "purchasing/inventarios/DoctoInventarios.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace rq::inventarios {

class TfmLotesComp;

// "Artículos sin suficiente existencia": the articles short of stock and the choice of what to
// do with them (`Opcion` "1" supply what is available, "2" do not supply incomplete articles,
// empty when closed without a choice).
class TForm28 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm28(QWidget *parent = nullptr);
    // Shows the list modally and answers the choice.
    QString Elegir(const QStringList &articulos);
    QString Opcion;
    QPushButton *Button1() const { return m_button1; } // "Surtir lo disponible": "1"
    QPushButton *Button2() const { return m_button2; } // "No surtir artículos incompletos": "2"
    QPlainTextEdit *Memo1() const { return m_memo; }   // the articles short of stock

private:
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
};

// "Artículos sin suficiente existencia en lotes": a read-only list.
class TForm29 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm29(QWidget *parent = nullptr);
    void Mostrar(const QStringList &lineas);
    QPlainTextEdit *Memo1() const { return m_memo; } // the articles short of stock in lots

private:
    QPlainTextEdit *m_memo = nullptr;
};

// "Documento de Inventarios": concept, warehouses, description, unit and the lines to issue
// (`DoctoInventarios` holds them and their rules), in the document window's transaction.
class TfmDoctoInventarios : public QDialog
{
    Q_OBJECT
public:
    enum Columna {
        colClave,
        colNombre,
        colUnidad,
        colSurtidas,
        colPorSurtir,
        colASurtir,
        colOrdenar,
        kColumnas
    };

    TfmDoctoInventarios(Transaction &tr, Modulo &modulo, Origen origen, QWidget *parent);
    ~TfmDoctoInventarios() override;

    DoctoInventarios &dialogo() { return m_dialogo; }
    // The run of the movement, started by an accepted "Guardar" while the dialog is still open:
    // the stock it found short (the dialog then stays open and offers its shortage choice
    // again), or nothing when the run ended, well or not, and the dialog closes.
    using Generar = std::function<std::optional<Faltantes>()>;
    // Opens the dialog modally for the document (`traspaso`: the requisition window's choice);
    // true when "Guardar" accepted it (and `generar`, when given, ran).
    bool Mostrar(int doctoRqId, bool traspaso, const Generar &generar = {});

    void tbGuardarClick();
    void tbCancelarClick();
    void dblConceptoInvCloseUp(int indice);
    // "Marcar todos los  registros" / "Desmarcar todos los registros", after the question.
    void MarcarRegistros(bool marcar);
    // A quantity or a tick changed in the grid.
    void celdaCambiada(int fila, int columna);
    // F6 on a line: the article's unit budget with the units the line is about to supply
    // (when ticked). True when the key was handled.
    bool wwDBGrid1KeyDown(int key);

    QComboBox *dblConceptoInv() const { return m_dblConceptoInv; }
    QComboBox *dblAlmacen() const { return m_dblAlmacen; }
    QComboBox *dblAlmacenDestino() const { return m_dblAlmacenDestino; }
    QComboBox *dblCentroCosto() const { return m_dblCentroCosto; }
    QLineEdit *dbeDescripcion() const { return m_dbeDescripcion; }
    QRadioButton *rbUCompra() const { return m_rbUCompra; }
    QRadioButton *rbUVenta() const { return m_rbUVenta; }
    QTableWidget *wwDBGrid1() const { return m_grid; } // "Artículos por surtir"
    QLabel *Label4() const { return m_label4; }        // "Destino:", beside dblAlmacenDestino
    TForm28 &form28();
    TForm29 &form29();
    TfmLotesComp &lotes();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A quantity accepted: the unit-budget window when the line passes its department's
    // warning percentage.
    void avisarPresupuestoUnidades(int fila);
    void llenar();
    void llenarRenglones();
    void abrirLotes(int fila);

    DoctoInventarios m_dialogo;
    Transaction &m_tr;
    QComboBox *m_dblConceptoInv = nullptr;
    QComboBox *m_dblAlmacen = nullptr;
    QComboBox *m_dblAlmacenDestino = nullptr;
    QLabel *m_label4 = nullptr;
    QComboBox *m_dblCentroCosto = nullptr;
    QLineEdit *m_dbeDescripcion = nullptr;
    QRadioButton *m_rbUVenta = nullptr;
    QRadioButton *m_rbUCompra = nullptr;
    QTableWidget *m_grid = nullptr;
    TForm28 *m_form28 = nullptr;
    TForm29 *m_form29 = nullptr;
    TfmLotesComp *m_lotes = nullptr;
    Generar m_generar;
    bool m_llenando = false;
};

class TfmDoctoInventariosReq : public TfmDoctoInventarios
{
    Q_OBJECT
public:
    TfmDoctoInventariosReq(Transaction &tr, Modulo &modulo, QWidget *parent = nullptr);
};

class TfmDoctoInventariosCot : public TfmDoctoInventarios
{
    Q_OBJECT
public:
    TfmDoctoInventariosCot(Transaction &tr, Modulo &modulo, QWidget *parent = nullptr);
};

} // namespace rq::inventarios

#pragma once

#include "purchasing/inventarios/LotesComp.h"

#include <QComboBox>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace rq::inventarios {

// "Lotes": the lots one lot-tracked line's units come from (`LotesComp` holds them and their
// rules). The grid shows the assignments with their footer; the row being edited is given with
// the lot lookup and its units, and is posted at once.
class TfmLotesComp : public QDialog
{
    Q_OBJECT
public:
    TfmLotesComp(Transaction &tr, QWidget *parent = nullptr);

    LotesComp &lotes() { return m_lotes; }
    // Opens for the line and shows the dialog modally. Throws DbError.
    void Mostrar(const QString &nombreArticulo, const QString &unidades, const QString &unidad,
                 int articuloId, int doctoRqDetId, int almacenId);

    // A new row with the units preset; the lookup then takes its lot.
    void Nuevo();
    // Posts the row being edited (lot and units); false when refused (told) or failed.
    bool Publicar();
    // The current row, after the confirmation.
    void Eliminar();
    void btnAceptarClick();
    void btnCancelarClick();
    // Leaving the lot lookup (the requisition's dialog posts the row then).
    virtual void dblLotes1Exit() {}

    QTableWidget *dbgLotes() const { return m_dbgLotes; }
    QComboBox *dblLotes1() const { return m_dblLotes1; }
    QLineEdit *eUnidadesLote() const { return m_eUnidadesLote; }
    QLabel *pie() const { return m_pie; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void llenar();
    void filaElegida(int fila);

    LotesComp m_lotes;
    LotesComp::Lote m_actual;
    bool m_editando = false;
    QLineEdit *m_eNombreArticulo = nullptr;
    QLineEdit *m_eUnidades = nullptr;
    QLabel *m_eUnidadMedida = nullptr;
    QTableWidget *m_dbgLotes = nullptr;
    QComboBox *m_dblLotes1 = nullptr;
    QLineEdit *m_eUnidadesLote = nullptr;
    QLabel *m_pie = nullptr;
};

// Opened by the requisition's inventory dialog: leaving the lot lookup posts the row.
class TfmLotesCompReq : public TfmLotesComp
{
    Q_OBJECT
public:
    using TfmLotesComp::TfmLotesComp;
    // Only once a lot is chosen: merely passing through the lookup posts nothing.
    void dblLotes1Exit() override
    {
        if (!dblLotes1()->currentText().trimmed().isEmpty())
            Publicar();
    }
};

// Opened by the request's inventory dialog: a row is posted when left or on "Aceptar".
class TfmLotesCompCot : public TfmLotesComp
{
    Q_OBJECT
public:
    using TfmLotesComp::TfmLotesComp;
};

} // namespace rq::inventarios

#pragma once

#include "purchasing/ordenes/RelCotOCm.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTableWidget;

namespace rq::ordenes {

// "Orden de compra parcial": the lines to order in this run, with their units and the
// purchase series (`RelCotOCm` holds them and their rules).
class TfmRelCotOCm : public QDialog
{
    Q_OBJECT
public:
    enum Columna {
        colClave,
        colDescripcion,
        colUnidad,
        colPorOrdenar,
        colOrdenadas,
        colAOrdenar,
        colOrdenar,
        kColumnas
    };

    TfmRelCotOCm(Transaction &tr, Modulo &modulo, QWidget *parent = nullptr);

    RelCotOCm &relacion() { return m_relacion; }
    // Shows the dialog modally for the request; true when "Guardar" was accepted.
    bool Mostrar(int doctoRqId, const QString &tipoFolioOC);

    void btnGuardarClick();
    void btnSalirClick();

    QTableWidget *dbgArticulos() const { return m_dbgArticulos; }
    QComboBox *dblSerie() const { return m_dblSerie; }

private:
    void llenar();
    void celdaCambiada(int fila, int columna);

    RelCotOCm m_relacion;
    QTableWidget *m_dbgArticulos = nullptr;
    QComboBox *m_dblSerie = nullptr;
    QLabel *m_lblSerie = nullptr;
    bool m_llenando = false;
};

} // namespace rq::ordenes

#pragma once

#include <QDialog>

class QTableWidget;

namespace rq {
class Transaction;
}

namespace rq::cotizaciones {

// "Totales": the totals of a request's lines (QZRQ_CALC_TOTALES), read in the request
// window's transaction so that unsaved lines count. One row per non-zero amount.
class TfmTotales : public QDialog
{
    Q_OBJECT
public:
    explicit TfmTotales(QWidget *parent = nullptr);
    // Reads the totals of `doctoRqId`. Throws DbError.
    void Mostrar(Transaction &tr, int doctoRqId);
    QTableWidget *lista() const { return m_lista; }

private:
    void AgregarItem(const QString &titulo, const QString &importe);
    QTableWidget *m_lista = nullptr;
};

} // namespace rq::cotizaciones

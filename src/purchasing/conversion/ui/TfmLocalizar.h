#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace rq::conversion {

// "Localizar artículo": the column of a list to look in (from the list's visible titles,
// starting on the first) and the text to find anywhere in its values.
class TfmLocalizar : public QDialog
{
    Q_OBJECT
public:
    explicit TfmLocalizar(QWidget *parent = nullptr);

    // Offers the titles again, the first chosen; the text stays from the last showing.
    void setColumnas(const QStringList &titulos);
    int columna() const;
    QString texto() const;

    QComboBox *cbColumna;
    QLineEdit *eTexto;
};

} // namespace rq::conversion

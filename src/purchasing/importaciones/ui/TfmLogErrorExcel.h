#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace rq {

// "Log de errores en la importación. ": the rows an import skipped, one line per problem,
// which "Guardar Log" writes into a text file where the user chooses.
class TfmLogErrorExcel : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;
    static const QString kLogGuardado;
    static const QString kLogNoGuardado;

    explicit TfmLogErrorExcel(QWidget *parent = nullptr);

    void Limpiar();
    void setLineas(const QStringList &lineas);
    QStringList lineas() const;

    QPlainTextEdit *mLog;
    QPushButton *btnCerrar;
    QPushButton *btnGuardarLog;

    // "Guardar Log": the file name offered is that of the moment of the saving.
    void btnGuardarLogClick();
};

} // namespace rq

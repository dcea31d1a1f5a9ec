#pragma once

#include "db/Value.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rq::autorizacion {

// "Autorización a nivel renglón": who authorised the current line of a request and when.
class TfmInfoAutNivelRen : public QDialog
{
    Q_OBJECT
public:
    explicit TfmInfoAutNivelRen(QWidget *parent = nullptr);

    // Shows the line's NIVEL_AUT1, DESCRIP_AUT1 and FECHA_AUT1.
    void Mostrar(const Value &nivel, const Value &usuario, const Value &fecha);
    void FormShow();

    QCheckBox *cbNivel() const { return m_nivel; }
    QLineEdit *eUsuario() const { return m_usuario; }
    QLineEdit *eFecha() const { return m_fecha; }
    QPushButton *btnAceptar() const { return m_aceptar; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *m_nivel = nullptr;
    QLineEdit *m_usuario = nullptr;
    QLineEdit *m_fecha = nullptr;
    QPushButton *m_aceptar = nullptr;
};

} // namespace rq::autorizacion

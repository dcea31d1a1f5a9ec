#include "purchasing/autorizacion/ui/TfmInfoAutNivelRen.h"

#include "common/ui/AnchoColumnas.h"
#include "db/Formats.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::autorizacion {

TfmInfoAutNivelRen::TfmInfoAutNivelRen(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Autorización a nivel renglón"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_nivel = new QCheckBox;
    // Bound to the line: it shows, the line's own commands change it.
    m_nivel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nivel->setFocusPolicy(Qt::NoFocus);
    m_usuario = new QLineEdit;
    m_usuario->setReadOnly(true);
    m_fecha = new QLineEdit;
    m_fecha->setReadOnly(true);
    // Wide enough for a whole date and time and a user name: nothing cut at either end.
    const QFontMetrics metricas(m_fecha->font());
    const int margen = 4 * metricas.averageCharWidth();
    m_fecha->setMinimumWidth(ui::anchoContenido(metricas, ui::Contenido::FechaHora) +
                             metricas.horizontalAdvance(QStringLiteral(":00")) + margen);
    m_usuario->setMinimumWidth(ui::anchoContenido(metricas, ui::Contenido::Texto, 31) + margen);
    form->addRow(QStringLiteral("Autorización Renglón por:"), m_nivel);
    form->addRow(QString(), m_usuario);
    form->addRow(QStringLiteral("Fecha y hora:"), m_fecha);
    layout->addLayout(form);
    m_aceptar = new QPushButton(QStringLiteral("Aceptar"));
    connect(m_aceptar, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_aceptar);
}

void TfmInfoAutNivelRen::Mostrar(const Value &nivel, const Value &usuario, const Value &fecha)
{
    m_nivel->setChecked(nivel.asString() == QLatin1String("S"));
    m_usuario->setText(usuario.asString());
    m_fecha->setText(fecha.isNull() ? QString() : formats::dateTime(fecha.asDateTime()));
    // Shown from their first character, as a read-only value is read.
    m_usuario->setCursorPosition(0);
    m_fecha->setCursorPosition(0);
}

void TfmInfoAutNivelRen::FormShow()
{
    if (m_aceptar->isEnabled())
        m_aceptar->setFocus();
}

void TfmInfoAutNivelRen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

} // namespace rq::autorizacion

/*
 * Asks for one folio in a modal window and hands it back through Localizar. The constructor builds
 * the edit and the two buttons. The event filter sends Enter to one of the buttons, and
 * btnAceptarClick stores the normalised folio before accepting. Localizar clears the stored folio
 * before exec, so a cancel or a closed window returns an empty string. Showing and hiding turn the
 * module's auto-close off and on, and TfmLocReq and TfmLocCot only supply their title and group
 * texts.
 */
#include "purchasing/seguimiento/ui/TfmLocalizarFolio.h"

#include "common/modulo/Modulo.h"
#include "common/textos/TextRoutines.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::seguimiento {

TfmLocalizarFolio::TfmLocalizarFolio(Modulo &modulo, const QString &titulo, const QString &grupo,
                                     QWidget *parent)
    : QDialog(parent)
    , m_modulo(modulo)
{
    setWindowTitle(titulo);
    auto *layout = new QVBoxLayout(this);
    auto *caja = new QGroupBox(grupo, this);
    auto *forma = new QFormLayout(caja);
    m_eFolio = new QLineEdit(caja);
    m_eFolio->setObjectName(QStringLiteral("eFolio"));
    forma->addRow(QStringLiteral("Folio:"), m_eFolio);
    layout->addWidget(caja);
    auto *botones = new QHBoxLayout;
    m_aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Enter in "Folio:" puts the focus on one of them; a second Enter presses it.
    m_aceptar->setAutoDefault(true);
    m_cancelar->setAutoDefault(true);
    botones->addStretch(1);
    botones->addWidget(m_aceptar);
    botones->addWidget(m_cancelar);
    layout->addLayout(botones);
    // Installed on the edit so that eventFilter sees Enter before the line edit and the dialog
    // handle it.
    m_eFolio->installEventFilter(this);
    connect(m_aceptar, &QPushButton::clicked, this, &TfmLocalizarFolio::btnAceptarClick);
    // Cancelar goes straight to reject, so m_folio stays as Localizar cleared it.
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfmLocalizarFolio::Localizar()
{
    // Cleared first so that a reject, Escape or a closed window gives an empty folio rather than
    // the one from an earlier call.
    m_folio.clear();
    exec();
    return m_folio;
}

void TfmLocalizarFolio::btnAceptarClick()
{
    // The typed text is trimmed before FormatearFolio sees it.
    QString folio = FormatearFolio(m_eFolio->text().trimmed());
    // A result of nine zeros counts as no folio, so Localizar returns an empty string just as
    // after a cancel.
    if (folio == QLatin1String("000000000"))
        folio.clear();
    // Written back so the edit shows the folio in the form it was taken.
    m_eFolio->setText(folio);
    m_folio = folio;
    accept();
}

// A minimised window shown again (a spontaneous show) keeps what was typed; only a real
// closing switches the auto-close back on.
void TfmLocalizarFolio::showEvent(QShowEvent *event)
{
    // Non-spontaneous shows come from show or exec, so each Localizar starts with an empty,
    // focused edit.
    if (!event->spontaneous()) {
        m_eFolio->clear();
        m_eFolio->setFocus();
        m_modulo.HabilitarCierreAut(false);
    }
    QDialog::showEvent(event);
}

void TfmLocalizarFolio::hideEvent(QHideEvent *event)
{
    // Paired with showEvent: each real hide, by accept or by reject, turns auto-close back on.
    if (!event->spontaneous())
        m_modulo.HabilitarCierreAut(true);
    QDialog::hideEvent(event);
}

bool TfmLocalizarFolio::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter in "Folio:" goes to "Aceptar" with a folio typed, to "Cancelar" without.
    if (objeto == m_eFolio && m_eFolio->isEnabled() && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            (m_eFolio->text().isEmpty() ? m_cancelar : m_aceptar)->setFocus();
            // Consumed so neither the edit nor the dialog acts on this Enter; the focused button
            // then needs its own Enter, which autoDefault lets it take.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

TfmLocReq::TfmLocReq(Modulo &modulo, QWidget *parent)
    : TfmLocalizarFolio(modulo, QStringLiteral("Localizar una Requisición"),
                        QStringLiteral("Indique el folio de la Requisición:"), parent)
{}

TfmLocCot::TfmLocCot(Modulo &modulo, QWidget *parent)
    : TfmLocalizarFolio(modulo, QStringLiteral("Localizar una Solicitud de Cotización"),
                        QStringLiteral("Indique el folio de la Solicitud de Cotización:"), parent)
{}

} // namespace rq::seguimiento

#include "common/ui/LimiteCaracteres.h"

#include "common/textos/LimiteTexto.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

namespace rq {

ValidadorCaracteres::ValidadorCaracteres(int maximo, QObject *parent)
    : QValidator(parent)
    , m_maximo(maximo)
{}

QValidator::State ValidadorCaracteres::validate(QString &input, int &pos) const
{
    if (m_maximo > 0 && contarCaracteres(input) > m_maximo) {
        input = recortarCaracteres(input, m_maximo);
        pos = std::min(pos, static_cast<int>(input.size()));
    }
    return Acceptable;
}

void ValidadorCaracteres::fixup(QString &input) const
{
    input = recortarCaracteres(input, m_maximo);
}

void limitarCaracteres(QLineEdit *edit, int maximo)
{
    if (maximo <= 0) {
        edit->setMaxLength(32767);
        edit->setValidator(nullptr);
        return;
    }
    // Room for every character being a pair: the edit itself never cuts, the validator does.
    edit->setMaxLength(maximo * 2);
    edit->setValidator(new ValidadorCaracteres(maximo, edit));
}

void limitarCaracteres(QPlainTextEdit *edit, int maximo)
{
    if (maximo <= 0)
        return;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maximo] {
        const QString texto = edit->toPlainText();
        if (contarCaracteres(texto) <= maximo)
            return;
        const int posicion = edit->textCursor().position();
        const QString cortado = recortarCaracteres(texto, maximo);
        {
            // One change signal for the cut text, sent below, instead of one for the emptying.
            const QSignalBlocker bloqueo(edit->document());
            edit->setPlainText(cortado);
        }
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(std::min(posicion, static_cast<int>(cortado.size())));
        edit->setTextCursor(cursor);
        Q_EMIT edit->textChanged();
    });
}

} // namespace rq

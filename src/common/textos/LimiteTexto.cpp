/*
 * Counts, quotes and cuts text by characters rather than by UTF-16 units. Each loop steps over a
 * high surrogate followed by a low one as a single character, so no count or cut ever falls
 * between the two halves.
 */
#include "common/textos/LimiteTexto.h"

namespace rq {

qsizetype contarCaracteres(const QString &texto)
{
    qsizetype caracteres = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A lone surrogate, or a high one at the very end of the text, counts as one character by
        // itself.
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() &&
            texto.at(i + 1).isLowSurrogate())
            ++i;
        ++caracteres;
    }
    return caracteres;
}

QString citarEnMensaje(const QString &texto, qsizetype maximo)
{
    QString cita;
    qsizetype caracteres = 0;
    qsizetype i = 0;
    while (i < texto.size() && caracteres < maximo) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            cita += c;
            cita += texto.at(i + 1);
            i += 2;
        } else {
            const bool control = c.category() == QChar::Other_Control ||
                                 c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
            cita += control ? QChar(u' ') : c;
            ++i;
        }
        ++caracteres;
    }
    // `i` stops short of the end only when the limit was reached first, so "…" marks text that was
    // actually dropped. With `maximo` 0, any non-empty text quotes as "…" alone.
    if (i < texto.size())
        cita += QChar(0x2026);
    return cita;
}

QString sinBlancosFinales(QString texto)
{
    qsizetype fin = texto.size();
    while (fin > 0 && texto.at(fin - 1) == u' ')
        --fin;
    texto.truncate(fin);
    return texto;
}

QString recortarCaracteres(const QString &texto, qsizetype maximo)
{
    if (maximo <= 0)
        return texto;
    qsizetype caracteres = 0;
    qsizetype i = 0;
    while (i < texto.size() && caracteres < maximo) {
        const bool par = texto.at(i).isHighSurrogate() && i + 1 < texto.size() &&
                         texto.at(i + 1).isLowSurrogate();
        i += par ? 2 : 1;
        ++caracteres;
    }
    return texto.left(i);
}

} // namespace rq

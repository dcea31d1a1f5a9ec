#include "common/textos/TextRoutines.h"

namespace rq {
namespace {

constexpr int kFolioLength = 9;
constexpr int kMaximumSeries = 3;
// Far beyond what the texts of the windows need; only a rewrite that keeps feeding itself
// reaches it.
constexpr qsizetype kMaximumRounds = 100'000;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString FormatearFolio(const QString &texto)
{
    qsizetype nonDigits = 0;
    for (QChar c : texto)
        if (!isDigit(c))
            ++nonDigits;
    if (nonDigits > kMaximumSeries)
        return {};

    const QString series = texto.left(nonDigits).toUpper();
    QString number = texto.mid(nonDigits);
    const qsizetype field = kFolioLength - nonDigits;
    while (number.size() > field && number.startsWith(u'0'))
        number.remove(0, 1);
    if (number.size() > field)
        return {};
    return series + number.rightJustified(field, u'0');
}

QString ReemplazarTexto(const QString &reemplazo, const QString &buscado, const QString &texto)
{
    if (buscado.isEmpty())
        return texto;
    QString result = texto;
    if (reemplazo.contains(buscado))
        return result.replace(buscado, reemplazo);

    // Restarting from the beginning finds the same next occurrence as resuming just before
    // the last replacement: nothing earlier changed.
    // No result may grow beyond what replacing every occurrence of the original text once
    // could make of it.
    const qsizetype growth = reemplazo.size() - buscado.size();
    const qsizetype longest = texto.size() + (texto.size() / buscado.size() + 1) * reemplazo.size();
    qsizetype from = 0;
    for (qsizetype round = 0; round < kMaximumRounds; ++round) {
        const qsizetype at = result.indexOf(buscado, from);
        if (at < 0 || result.size() + growth > longest)
            break;
        result.replace(at, buscado.size(), reemplazo);
        from = qMax<qsizetype>(0, at - buscado.size() + 1);
    }
    return result;
}

} // namespace rq

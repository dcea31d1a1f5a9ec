/*
 * Runs poppler's pdftotext and pdfinfo on an exported PDF and turns their output into plain text,
 * positioned words and a page count. expectBoxesReadAsPrinted builds on pdfWords: it sets the
 * words a reader finds against each placed text box of a prepared report::Document and reports
 * every mismatch as a gtest failure. Each tool run goes through `run`, so a missing or failing
 * tool fails the test and gives empty output.
 */
#include "tests/platform/report/PdfReader.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace rq::test {
namespace {

// pdftotext -bbox reports points (1/72 inch); multiplying by 25.4/72 gives millimetres, so 72 pt
// becomes 25.4 mm.
constexpr double kMillimetresPerPoint = 25.4 / 72.0;

QString tool(const QString &name)
{
    const QString debian = QStringLiteral("/usr/bin/") + name;
    return QFileInfo(debian).isExecutable() ? debian : name;
}

// Waits at most 60 seconds; a timeout, crash or non-zero exit adds a failure and returns an empty
// array, which the callers then read as no text, no words or no page count.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(tool(program), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed (install poppler-utils): "
                      << process.readAllStandardError().toStdString()
                      << process.errorString().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

QString withoutBlanks(QString text)
{
    // Removes every whitespace character, line breaks included, so wrapping and spacing do not
    // count when texts are compared.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

QString pdfText(const QString &path)
{
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
}

std::vector<PdfWord> pdfWords(const QString &path)
{
    const QByteArray xhtml =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    std::vector<PdfWord> words;
    QXmlStreamReader xml(xhtml);
    // Counts page elements as they open, so the first page's words get 1; a word before any page
    // element would get 0.
    int page = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            auto mm = [&](const char *name) {
                return a.value(QLatin1String(name)).toDouble() * kMillimetresPerPoint;
            };
            PdfWord w;
            w.page = page;
            w.box = QRectF(QPointF(mm("xMin"), mm("yMin")), QPointF(mm("xMax"), mm("yMax")));
            w.text = xml.readElementText();
            words.push_back(w);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return words;
}

int pdfPageCount(const QString &path)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    const auto m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    // -1 when pdfinfo printed no "Pages:" line, for example when it failed and `run` gave empty
    // output.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void expectBoxesReadAsPrinted(const report::Document &document, const QString &pdf)
{
    const std::vector<PdfWord> words = pdfWords(pdf);
    // Marks each word that some box claims, so that words outside every box can be reported at the
    // end; a word inside two overlapping boxes counts for both.
    std::vector<bool> used(words.size(), false);
    for (size_t p = 0; p < document.pages.size(); ++p) {
        for (const report::PlacedText &t : document.pages[p].texts) {
            if (t.lines.empty())
                continue;
            // The words whose middle lies in the box, top to bottom and left to right.
            std::vector<size_t> inside;
            for (size_t i = 0; i < words.size(); ++i)
                if (words[i].page == int(p) + 1 && t.rect.contains(words[i].box.center()))
                    inside.push_back(i);
            std::sort(inside.begin(), inside.end(), [&](size_t a, size_t b) {
                const QRectF &x = words[a].box;
                const QRectF &y = words[b].box;
                // Centres less than 0.5 mm apart vertically count as one row and are ordered by
                // left edge, so small baseline differences within a line do not reorder words.
                if (std::abs(x.center().y() - y.center().y()) > 0.5)
                    return x.center().y() < y.center().y();
                return x.left() < y.left();
            });
            QString read;
            for (size_t i : inside) {
                read += words[i].text;
                used[i] = true;
            }
            const QStringList lines(t.lines.begin(), t.lines.end());
            // Words are joined with no separator and both sides lose their blanks, so only the
            // characters and their order are compared: first with the lines the layout printed,
            // then with the box's whole value.
            EXPECT_EQ(read, withoutBlanks(lines.join(u' ')))
                << "page " << p + 1 << ", box holding \"" << t.text.toStdString() << "\"";
            EXPECT_EQ(read, withoutBlanks(t.text))
                << "page " << p + 1 << ": the box does not show its whole value";
        }
    }
    for (size_t i = 0; i < words.size(); ++i)
        EXPECT_TRUE(used[i]) << "\"" << words[i].text.toStdString() << "\" on page "
                             << words[i].page << " is outside every box";
}

bool hasLigature(const QString &text)
{
    // U+FB00 to U+FB06 are the Latin ligatures (ff, fi, fl, ffi, ffl, long st, st).
    for (QChar c : text)
        if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06)
            return true;
    return false;
}

} // namespace rq::test

#pragma once

#include "platform/report/ReportDocument.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace rq::test {

// Registers a Qt application of type App (QGuiApplication, QApplication) for the whole test
// program: drawing text and showing widgets need one.
template <typename App>
class QtApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "rq-tests";
        static char *argv[] = {name, nullptr};
        if (!App::instance())
            new App(argc, argv);
    }
};

// The texts of a page, or of every page, in the order they were placed.
inline QStringList pageTexts(const report::Page &page)
{
    QStringList out;
    for (const report::PlacedText &t : page.texts)
        out << t.text;
    return out;
}

inline QStringList documentTexts(const report::Document &document)
{
    QStringList out;
    for (const report::Page &p : document.pages)
        out += pageTexts(p);
    return out;
}

// Runs `action`, which must throw a ReportError whose message contains `fragment`.
template <typename Action>
void expectReportError(Action &&action, const QString &fragment)
{
    try {
        action();
        ADD_FAILURE() << "no error";
    } catch (const report::ReportError &e) {
        EXPECT_TRUE(e.message().contains(fragment)) << e.message().toStdString();
    }
}

} // namespace rq::test

// The main of every test program: one Qt application object for the whole run (timers, event
// loops and, in window tests, widgets need it), ended before the program exits.
#include <gtest/gtest.h>

#ifdef RQ_TEST_GUI
#include <QApplication>
using Application = QApplication;
#else
#include <QCoreApplication>
using Application = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test programs never need a display, also when ctest lists their cases.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    return RUN_ALL_TESTS();
}

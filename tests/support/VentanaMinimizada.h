#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace rq::test {

// Minimises `ventana` and shows it again, letting each step's events run: a window minimised
// keeps its work, so the module's idle auto-close (`cierreAut`) stays off all along.
inline void minimizarYRestaurar(QWidget &ventana, const QTimer &cierreAut)
{
    ventana.showMinimized();
    QApplication::processEvents();
    EXPECT_FALSE(cierreAut.isActive()) << "minimised";
    ventana.showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(cierreAut.isActive()) << "shown again";
}

} // namespace rq::test

#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace rq::test {

// Runs `abrir`, which shows a modal window, hands that window (null when none came up) to
// `usar` once it is shown, and closes it if `usar` left it open.
inline void conVentanaModal(const std::function<void()> &abrir,
                            const std::function<void(QWidget *)> &usar)
{
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        usar(modal);
        if (auto *d = qobject_cast<QDialog *>(modal); d && d->isVisible())
            d->reject();
    });
    abrir();
}

} // namespace rq::test

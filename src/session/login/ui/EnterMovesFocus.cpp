/*
 * Maps each watched widget to a function that picks the next focus, and applies it when
 * eventFilter sees Enter.
 */
#include "session/login/ui/EnterMovesFocus.h"

#include <QKeyEvent>
#include <QWidget>

namespace rq {

void EnterMovesFocus::add(QWidget *from, QWidget *to)
{
    // The fixed target is wrapped in a lambda so that both overloads share one map.
    add(from, [to] { return to; });
}

void EnterMovesFocus::add(QWidget *from, std::function<QWidget *()> next)
{
    // A second add for the same widget replaces its function.
    m_next.insert(from, std::move(next));
    from->installEventFilter(this);
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    const auto *control = qobject_cast<QWidget *>(watched);
    // On a disabled widget, Enter passes on unhandled.
    if (event->type() != QEvent::KeyPress || (control && !control->isEnabled()))
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const auto it = m_next.constFind(watched);
    if (it == m_next.constEnd())
        return false;
    if (QWidget *next = (*it)())
        next->setFocus(Qt::TabFocusReason);
    // The key is consumed even when next returns nullptr, so Enter never reaches the window.
    return true;
}

} // namespace rq

#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

namespace rq {

// Enter (Return or the keypad's Enter) on a watched field moves the focus to the next one
// instead of reaching the window, as the login windows are used from the keyboard.
class EnterMovesFocus : public QObject
{
public:
    explicit EnterMovesFocus(QObject *parent)
        : QObject(parent)
    {}

    void add(QWidget *from, QWidget *to);
    // `next` decides at the time Enter is pressed; nullptr leaves the focus where it is.
    void add(QWidget *from, std::function<QWidget *()> next);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QObject *, std::function<QWidget *()>> m_next;
};

} // namespace rq

/*
 * Puts a Holder in place of the current dialog service for as long as a HeldMessages lives. The
 * Holder queues information, warning and error calls as closures aimed at the service it wraps.
 * Any call that needs something back from the user first plays the queue and then goes to that
 * service directly. release() puts the previous service back and plays whatever is still queued,
 * only once.
 */
#include "platform/dialogs/HeldMessages.h"

#include <QList>

#include <functional>
#include <utility>

namespace rq {

// Wraps the service installed before it; its only state is the queue of held messages.
class HeldMessages::Holder : public DialogService
{
public:
    explicit Holder(DialogService &target)
        : m_target(target)
    {}

    void showHeld()
    {
        // A message shown while these are shown (none is expected) goes after them.
        const QList<std::function<void()>> pending = std::exchange(m_pending, {});
        for (const auto &show : pending)
            show();
    }

    void information(const QString &text, const QString &title) override
    {
        // Text and title are captured by value, because the caller's strings may be gone by the
        // time the message is shown.
        m_pending.append([this, text, title] { m_target.information(text, title); });
    }
    void warning(const QString &text, const QString &title) override
    {
        m_pending.append([this, text, title] { m_target.warning(text, title); });
    }
    void error(const QString &text, const QString &title) override
    {
        m_pending.append([this, text, title] { m_target.error(text, title); });
    }
    bool question(const QString &text, const QString &title) override
    {
        // Playing the queue first keeps the order: the user reads the held messages before the
        // question that follows them.
        showHeld();
        return m_target.question(text, title);
    }
    bool warningQuestion(const QString &text, const QString &title) override
    {
        showHeld();
        return m_target.warningQuestion(text, title);
    }
    Answer questionWithCancel(const QString &text, const QString &title) override
    {
        showHeld();
        return m_target.questionWithCancel(text, title);
    }
    std::optional<QString> textInput(const QString &title, const QString &label,
                                     const QString &initial, bool secret) override
    {
        showHeld();
        return m_target.textInput(title, label, initial, secret);
    }
    QString openFile(const QString &title, const QString &directory, const QString &filter) override
    {
        showHeld();
        return m_target.openFile(title, directory, filter);
    }
    QString saveFile(const QString &title, const QString &suggestedPath,
                     const QString &filter) override
    {
        showHeld();
        return m_target.saveFile(title, suggestedPath, filter);
    }
    QString chooseFolder(const QString &title, const QString &directory) override
    {
        showHeld();
        return m_target.chooseFolder(title, directory);
    }
    // The wait cursor is not a message, so it passes straight through and plays nothing.
    void beginWait() override { m_target.beginWait(); }
    void endWait() override { m_target.endWait(); }
    std::unique_ptr<Progress> progress(const QString &title, int maximum) override
    {
        showHeld();
        return m_target.progress(title, maximum);
    }
    std::unique_ptr<Progress> busy(const QString &title) override
    {
        showHeld();
        return m_target.busy(title);
    }

private:
    DialogService &m_target;
    QList<std::function<void()>> m_pending;
};

HeldMessages::HeldMessages()
    : m_holder(std::make_unique<Holder>(dialogs()))
{
    m_previous = setDialogService(m_holder.get());
}

HeldMessages::~HeldMessages()
{
    release();
}

void HeldMessages::release()
{
    if (m_released)
        return;
    m_released = true;
    // Put back before the held messages are shown, so a message raised while they show goes
    // straight to the previous service instead of into this queue.
    setDialogService(m_previous);
    m_holder->showHeld();
}

} // namespace rq

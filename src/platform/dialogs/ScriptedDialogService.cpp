/*
 * Keeps the installed DialogService and supplies a scripted one for tests. dialogs() returns the
 * installed service or, when there is none, a static ScriptedDialogService. The scripted service
 * records everything shown in m_shown. It answers questions, text inputs and file dialogs from
 * queues filled beforehand and throws Unscripted when a queue runs dry. Its ScriptedProgress
 * objects write their maximum and value back into it.
 */
#include "platform/dialogs/ScriptedDialogService.h"

namespace rq {

namespace {

DialogService *g_service = nullptr;

} // namespace

DialogService &dialogs()
{
    static ScriptedDialogService fallback;
    // The fallback is built on the first call and lives until program exit, so a reference is
    // available even before any service is installed.
    return g_service ? *g_service : fallback;
}

DialogService *setDialogService(DialogService *service)
{
    DialogService *previous = g_service;
    // Passing null makes dialogs() return the fallback again.
    g_service = service;
    return previous;
}

class ScriptedProgress : public Progress
{
public:
    ScriptedProgress(ScriptedDialogService &owner, std::function<bool()> cancelWhen)
        : m_owner(owner)
        , m_cancelWhen(std::move(cancelWhen))
    {}
    // Writes into the owner, so every progress shares the same two fields and a test reads the
    // latest state from the service.
    void setMaximum(int maximum) override { m_owner.m_progressMaximum = maximum; }
    void setValue(int value) override { m_owner.m_progressValue = value; }
    void setText(const QString &) override {}
    // m_cancelWhen is called on each check until it first returns true, and after that it is never
    // called again.
    bool cancelled() const override
    {
        // Once pressed, pressed for good.
        if (!m_cancelled && m_cancelWhen && m_cancelWhen())
            m_cancelled = true;
        return m_cancelled;
    }

private:
    ScriptedDialogService &m_owner;
    std::function<bool()> m_cancelWhen;
    mutable bool m_cancelled = false;
};

QStringList ScriptedDialogService::texts() const
{
    QStringList out;
    // Takes the text of every recorded entry, questions and file dialogs included; for file
    // dialogs that text is the title.
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

void ScriptedDialogService::clear()
{
    m_shown.clear();
    m_answers.clear();
    m_texts.clear();
    m_files.clear();
    // The progress maximum and value and the whileShown hook are left unchanged.
    m_cancelWhen = nullptr;
    m_progressTitles.clear();
}

void ScriptedDialogService::show(Kind kind, const QString &text, const QString &title)
{
    m_shown.append({kind, text, title});
    // The hook sees only information, warning and error entries, because questions and inputs are
    // recorded without calling it.
    if (m_whileShown)
        m_whileShown(m_shown.last());
}

void ScriptedDialogService::information(const QString &text, const QString &title)
{
    show(Kind::Information, text, title);
}

void ScriptedDialogService::warning(const QString &text, const QString &title)
{
    show(Kind::Warning, text, title);
}

void ScriptedDialogService::error(const QString &text, const QString &title)
{
    show(Kind::Error, text, title);
}

DialogService::Answer ScriptedDialogService::nextAnswer(const QString &text)
{
    // A question with no scripted answer left fails the test instead of getting a default answer.
    if (m_answers.empty())
        throw Unscripted("unscripted question: " + text.toStdString());
    const Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

bool ScriptedDialogService::question(const QString &text, const QString &title)
{
    m_shown.append({Kind::Question, text, title});
    return nextAnswer(text) == Answer::Yes;
}

bool ScriptedDialogService::warningQuestion(const QString &text, const QString &title)
{
    m_shown.append({Kind::WarningQuestion, text, title});
    return nextAnswer(text) == Answer::Yes;
}

DialogService::Answer ScriptedDialogService::questionWithCancel(const QString &text,
                                                                const QString &title)
{
    // Recorded with the same kind as a Yes/No question, so only the returned answer tells the two
    // apart.
    m_shown.append({Kind::Question, text, title});
    return nextAnswer(text);
}

std::optional<QString> ScriptedDialogService::textInput(const QString &title, const QString &label,
                                                        const QString &, bool)
{
    // The label is recorded as the text; the initial value and the secret flag play no part.
    m_shown.append({Kind::TextInput, label, title});
    if (m_texts.empty())
        throw Unscripted("unscripted text input: " + label.toStdString());
    auto t = m_texts.front();
    m_texts.pop_front();
    return t;
}

QString ScriptedDialogService::nextFile(const QString &title)
{
    if (m_files.empty())
        throw Unscripted("unscripted file dialog: " + title.toStdString());
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QString ScriptedDialogService::openFile(const QString &title, const QString &, const QString &)
{
    // The title is recorded as the text too, so texts() shows which dialog asked. The open, save
    // and folder dialogs all take from one queue, in the order they are called.
    m_shown.append({Kind::OpenFile, title, title});
    return nextFile(title);
}

QString ScriptedDialogService::saveFile(const QString &title, const QString &, const QString &)
{
    m_shown.append({Kind::SaveFile, title, title});
    return nextFile(title);
}

QString ScriptedDialogService::chooseFolder(const QString &title, const QString &)
{
    m_shown.append({Kind::Folder, title, title});
    return nextFile(title);
}

std::unique_ptr<Progress> ScriptedDialogService::progress(const QString &title, int maximum)
{
    m_progressMaximum = maximum;
    m_progressValue = 0;
    m_progressTitles << title;
    // The progress gets a copy of the current cancel condition, so changing the condition later
    // does not affect a progress that already exists.
    return std::make_unique<ScriptedProgress>(*this, m_cancelWhen);
}

} // namespace rq

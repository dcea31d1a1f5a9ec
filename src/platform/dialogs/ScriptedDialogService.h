#pragma once

#include "platform/dialogs/DialogService.h"

#include <QList>

#include <deque>
#include <functional>
#include <stdexcept>

namespace rq {

// A dialog service that shows nothing: it records every text exactly as given and answers
// questions, inputs and file dialogs from a script. An unscripted question is a test failure
// (it throws), never a silent default.
class ScriptedDialogService : public DialogService
{
public:
    enum class Kind {
        Information,
        Warning,
        Error,
        Question,
        WarningQuestion,
        TextInput,
        OpenFile,
        SaveFile,
        Folder
    };
    struct Shown
    {
        Kind kind;
        QString text;
        QString title;
    };

    class Unscripted : public std::logic_error
    {
    public:
        using std::logic_error::logic_error;
    };

    // Queue answers, consumed in order by their kind of dialog.
    void answerYes() { m_answers.push_back(Answer::Yes); }
    void answerNo() { m_answers.push_back(Answer::No); }
    void answer(Answer a) { m_answers.push_back(a); }
    void answerText(std::optional<QString> text) { m_texts.push_back(std::move(text)); }
    void answerFile(const QString &path) { m_files.push_back(path); }

    const QList<Shown> &shown() const { return m_shown; }
    // Texts of every message, question and prompt, in order.
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear();
    int waitDepth() const { return m_waitDepth; }
    bool allAnswersUsed() const { return m_answers.empty() && m_texts.empty() && m_files.empty(); }

    void information(const QString &text, const QString &title = {}) override;
    void warning(const QString &text, const QString &title = {}) override;
    void error(const QString &text, const QString &title = {}) override;
    bool question(const QString &text, const QString &title = {}) override;
    bool warningQuestion(const QString &text, const QString &title = {}) override;
    Answer questionWithCancel(const QString &text, const QString &title = {}) override;
    std::optional<QString> textInput(const QString &title, const QString &label,
                                     const QString &initial = {}, bool secret = false) override;
    QString openFile(const QString &title, const QString &directory,
                     const QString &filter) override;
    QString saveFile(const QString &title, const QString &suggestedPath,
                     const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &directory) override;
    void beginWait() override { ++m_waitDepth; }
    void endWait() override { --m_waitDepth; }
    std::unique_ptr<Progress> progress(const QString &title, int maximum) override;

    // Runs `hook` with each message (information, warning, error) as it is shown, while the
    // user would be reading it: a test does there what another workstation does meanwhile.
    // Empty: nothing. clear() keeps it.
    void whileShown(std::function<void(const Shown &)> hook) { m_whileShown = std::move(hook); }

    // The user presses "Cancelar" of the progresses made from now on as soon as `condition`
    // holds (asked on the thread that asks cancelled(); empty: never).
    void cancelProgressWhen(std::function<bool()> condition) { m_cancelWhen = std::move(condition); }
    // The titles of every progress made, in order.
    const QStringList &progressTitles() const { return m_progressTitles; }

    // Values the last progress reached, for tests of long tasks.
    int lastProgressMaximum() const { return m_progressMaximum; }
    int lastProgressValue() const { return m_progressValue; }

private:
    Answer nextAnswer(const QString &text);
    void show(Kind kind, const QString &text, const QString &title);
    QString nextFile(const QString &title);

    QList<Shown> m_shown;
    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_texts;
    std::deque<QString> m_files;
    int m_waitDepth = 0;
    int m_progressMaximum = 0;
    int m_progressValue = 0;
    std::function<bool()> m_cancelWhen;
    std::function<void(const Shown &)> m_whileShown;
    QStringList m_progressTitles;
    friend class ScriptedProgress;
};

// Installs a scripted service for the scope and restores the previous one after.
class ScopedScriptedDialogs
{
public:
    ScopedScriptedDialogs()
        : m_previous(setDialogService(&m_service))
    {}
    ~ScopedScriptedDialogs() { setDialogService(m_previous); }
    ScriptedDialogService *operator->() { return &m_service; }
    ScriptedDialogService &operator*() { return m_service; }

private:
    ScriptedDialogService m_service;
    DialogService *m_previous;
};

} // namespace rq

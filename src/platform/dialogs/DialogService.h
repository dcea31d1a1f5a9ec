#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace rq {

// Progress of a long task (recalculations, imports, file generation).
class Progress
{
public:
    virtual ~Progress() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setText(const QString &text) = 0;
    // True when the user asked to stop.
    virtual bool cancelled() const = 0;
};

// Every message box, question, text input and file dialog of the program goes through here,
// so that tests can script the answers and read the exact texts. Texts use "\r" as the line
// break, as the system's messages are written; the widget implementation shows it as a new line.
class DialogService
{
public:
    enum class Answer {
        Yes,
        No,
        Cancel
    };

    virtual ~DialogService() = default;

    virtual void information(const QString &text, const QString &title = {}) = 0;
    virtual void warning(const QString &text, const QString &title = {}) = 0;
    virtual void error(const QString &text, const QString &title = {}) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const QString &text, const QString &title = {}) = 0;
    // Yes/No question with the warning icon, for a step whose effects the user should weigh
    // first (a recalculation, a carry-over); true for Yes.
    virtual bool warningQuestion(const QString &text, const QString &title = {}) = 0;
    // Yes/No/Cancel question.
    virtual Answer questionWithCancel(const QString &text, const QString &title = {}) = 0;
    // nullopt when cancelled. `secret` hides what is typed.
    virtual std::optional<QString> textInput(const QString &title, const QString &label,
                                             const QString &initial = {}, bool secret = false) = 0;
    // Empty when cancelled. `filter` as "Libro de Excel (*.xlsx)".
    virtual QString openFile(const QString &title, const QString &directory,
                             const QString &filter) = 0;
    virtual QString saveFile(const QString &title, const QString &suggestedPath,
                             const QString &filter) = 0;
    virtual QString chooseFolder(const QString &title, const QString &directory) = 0;

    virtual void beginWait() = 0;
    virtual void endWait() = 0;
    virtual std::unique_ptr<Progress> progress(const QString &title, int maximum) = 0;
    // The progress of work that runs on another thread while the event loop turns (a mail
    // conversation): shown at once, it keeps the user's input from every other window while
    // it stands, and its "Cancelar" only raises cancelled(); the work then ends by itself.
    virtual std::unique_ptr<Progress> busy(const QString &title) { return progress(title, 0); }
};

// The service the program uses. Never null: a scripted service stands in until the program
// installs its own.
DialogService &dialogs();
// Installs `service` (not owned) and returns the previous one.
DialogService *setDialogService(DialogService *service);

// Wait cursor for the scope.
class WaitCursor
{
public:
    WaitCursor() { dialogs().beginWait(); }
    ~WaitCursor() { dialogs().endWait(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace rq

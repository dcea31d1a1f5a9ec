/*
 * Declares the Qt implementation of the program's DialogService. Every message, question, prompt
 * and file dialog is a real modal Qt window, and the wait and progress calls drive the mouse
 * cursor and progress windows on screen.
 */
#pragma once

#include "platform/dialogs/DialogService.h"

class QWidget;

namespace rq {

// The dialog service of the running program: Qt message boxes and file dialogs.
class QtDialogService : public DialogService
{
public:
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
    void beginWait() override;
    void endWait() override;
    // progress shows a window-modal bar that counts up to maximum; busy shows an application-modal
    // window with a moving bar whose "Cancelar" only records the request.
    std::unique_ptr<Progress> progress(const QString &title, int maximum) override;
    std::unique_ptr<Progress> busy(const QString &title) override;
};

} // namespace rq

/*
 * Shows the program's messages, questions, text prompts, file choosers and progress windows as Qt
 * widgets, each parented to whichever window is active when it opens. Messages and questions go
 * through two helpers that build a QMessageBox with Spanish button texts, normalized line breaks
 * and the application name as the fallback title. Two kinds of Progress are built here: a
 * window-modal QProgressDialog that pumps the event loop on every update so it stays painted and
 * cancellable during the caller's work, and an application-modal busy window that only records a
 * stop request and cannot be closed until its owner destroys it.
 */
#include "platform/dialogs/ui/QtDialogService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace rq {
namespace {

// Null when no window of the application is active, and the dialogs then open as top-level
// windows.
QWidget *parentWindow()
{
    return QApplication::activeWindow();
}

QString shown(const QString &text)
{
    // CRLF is replaced before any lone CR: in the other order "a\r\nb" would become "a\n\nb" with
    // an extra empty line, while this order gives "a\nb".
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QString titleOr(const QString &title)
{
    // An empty title falls back to the application's name, so no box shows a blank title bar.
    return title.isEmpty() ? QApplication::applicationName() : title;
}

// Message boxes with the program's own (Spanish) button texts, whatever the desktop's language.
void tell(QMessageBox::Icon icon, const QString &text, const QString &title)
{
    QMessageBox box(icon, titleOr(title), shown(text), QMessageBox::NoButton, parentWindow());
    box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    box.exec();
}

DialogService::Answer ask(QMessageBox::Icon icon, const QString &text, const QString &title,
                          bool withCancel)
{
    QMessageBox box(icon, titleOr(title), shown(text), QMessageBox::NoButton, parentWindow());
    QPushButton *yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    QPushButton *cancel =
        withCancel ? box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole) : nullptr;
    // Enter and Escape both pick the answer that commits to least: Cancel when it is offered,
    // otherwise No, so a stray key never confirms.
    box.setDefaultButton(withCancel ? cancel : no);
    box.setEscapeButton(withCancel ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes)
        return DialogService::Answer::Yes;
    // Without a Cancel button, closing the box without pressing a button counts as No; with
    // Cancel, anything other than Yes or No is Cancel.
    if (box.clickedButton() == no || !withCancel)
        return DialogService::Answer::No;
    return DialogService::Answer::Cancel;
}

class QtProgress : public Progress
{
public:
    QtProgress(const QString &title, int maximum)
        : m_dialog(title, QStringLiteral("Cancelar"), 0, maximum, parentWindow())
    {
        // The title names the task on the window's bar too; the label then says the step.
        m_dialog.setWindowTitle(title);
        // Window-modal blocks only the window beneath it, and the dialog appears only after 300 ms
        // from the setValue(0) below, so short tasks never flash it.
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(300);
        m_dialog.setValue(0);
    }
    void setMaximum(int maximum) override { m_dialog.setMaximum(maximum); }
    void setValue(int value) override
    {
        m_dialog.setValue(value);
        // Processing events here repaints the bar and lets a click on "Cancelar" reach the dialog,
        // because the caller's work keeps the event loop from running between steps.
        QApplication::processEvents();
    }
    void setText(const QString &text) override
    {
        // Drawn now: the work that follows keeps the event loop away until the next step,
        // and the label would read one step behind.
        m_dialog.setLabelText(text);
        QApplication::processEvents();
    }
    bool cancelled() const override { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
};

// The window of work running elsewhere: a moving bar, the step, and "Cancelar", which only
// says the user wants to stop; the window stays until the work is over (closing it or Escape
// is the same press), so nothing below it takes input meanwhile.
class QtBusy : public Progress
{
public:
    explicit QtBusy(const QString &title)
    {
        m_dialog.setWindowTitle(title);
        // Application-modal, so no other window takes input while the work runs; the help button
        // is removed from the title bar.
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        auto *layout = new QVBoxLayout(&m_dialog);
        m_label = new QLabel(title);
        m_label->setMinimumWidth(320);
        m_bar = new QProgressBar;
        // A 0..0 range shows an indeterminate moving bar until setMaximum gives it a real range.
        m_bar->setRange(0, 0);
        auto *buttons = new QHBoxLayout;
        auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
        cancel->setAutoDefault(false);
        buttons->addStretch();
        buttons->addWidget(cancel);
        layout->addWidget(m_label);
        layout->addWidget(m_bar);
        layout->addLayout(buttons);
        QObject::connect(cancel, &QPushButton::clicked, &m_dialog, [this] { press(); });
        // Escape and the title bar's close button both end in press(), exactly like a click on
        // "Cancelar".
        m_dialog.onStop = [this] { press(); };
        // Shown without exec, so the constructor returns at once and the caller's work runs while
        // the window stays up.
        m_dialog.show();
    }
    // release lifts the guard against closing and hides the window before it is destroyed along
    // with this object.
    ~QtBusy() override { m_dialog.release(); }

    void setMaximum(int maximum) override { m_bar->setRange(0, maximum); }
    void setValue(int value) override { m_bar->setValue(value); }
    void setText(const QString &text) override { m_label->setText(shown(text)); }
    bool cancelled() const override { return m_cancelled; }

private:
    class Window : public QDialog
    {
    public:
        using QDialog::QDialog;
        std::function<void()> onStop;
        void release()
        {
            m_released = true;
            hide();
        }
        void reject() override
        {
            // Until release, Escape (which calls reject) only reports a stop request; after
            // release it closes normally.
            if (m_released)
                QDialog::reject();
            else if (onStop)
                onStop();
        }

    protected:
        void closeEvent(QCloseEvent *event) override
        {
            if (m_released) {
                QDialog::closeEvent(event);
                return;
            }
            event->ignore();
            if (onStop)
                onStop();
        }

    private:
        bool m_released = false;
    };

    void press()
    {
        // Only sets a flag: the work decides when to stop by polling cancelled(), and the label
        // tells the user the stop is pending.
        m_cancelled = true;
        m_label->setText(QStringLiteral("Deteniendo..."));
    }

    Window m_dialog{parentWindow()};
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    bool m_cancelled = false;
};

} // namespace

void QtDialogService::information(const QString &text, const QString &title)
{
    tell(QMessageBox::Information, text, title);
}

void QtDialogService::warning(const QString &text, const QString &title)
{
    tell(QMessageBox::Warning, text, title);
}

void QtDialogService::error(const QString &text, const QString &title)
{
    tell(QMessageBox::Critical, text, title);
}

bool QtDialogService::question(const QString &text, const QString &title)
{
    return ask(QMessageBox::Question, text, title, false) == Answer::Yes;
}

bool QtDialogService::warningQuestion(const QString &text, const QString &title)
{
    return ask(QMessageBox::Warning, text, title, false) == Answer::Yes;
}

DialogService::Answer QtDialogService::questionWithCancel(const QString &text, const QString &title)
{
    return ask(QMessageBox::Question, text, title, true);
}

std::optional<QString> QtDialogService::textInput(const QString &title, const QString &label,
                                                  const QString &initial, bool secret)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), titleOr(title), shown(label),
                              secret ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    // A cancelled prompt yields nullopt, while an accepted empty entry yields an empty string, so
    // callers can tell the two apart.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtDialogService::openFile(const QString &title, const QString &directory,
                                  const QString &filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), title, directory, filter);
}

QString QtDialogService::saveFile(const QString &title, const QString &suggestedPath,
                                  const QString &filter)
{
    return QFileDialog::getSaveFileName(parentWindow(), title, suggestedPath, filter);
}

QString QtDialogService::chooseFolder(const QString &title, const QString &directory)
{
    return QFileDialog::getExistingDirectory(parentWindow(), title, directory);
}

void QtDialogService::beginWait()
{
    // Qt stacks override cursors, so each beginWait needs a matching endWait before the normal
    // cursor comes back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtDialogService::endWait()
{
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<Progress> QtDialogService::progress(const QString &title, int maximum)
{
    return std::make_unique<QtProgress>(title, maximum);
}

std::unique_ptr<Progress> QtDialogService::busy(const QString &title)
{
    return std::make_unique<QtBusy>(title);
}

} // namespace rq

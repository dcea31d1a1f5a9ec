#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace rq::report {

// The template designer: the template's text in an editor. Saving checks that the text is a
// valid template first, so a mistyped template never replaces a working one.
class TemplateEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TemplateEditorDialog(const QString &path, QWidget *parent = nullptr);

    // Reads the file into the editor. Throws ReportError when it cannot be read.
    void loadFile();
    QString text() const;
    void setText(const QString &text);
    // Checks and writes the text; false (after telling the user why) when it is not a valid
    // template or cannot be written. Closes the dialog when saved.
    bool save();

private:
    QString m_path;
    QPlainTextEdit *m_editor = nullptr;
};

} // namespace rq::report

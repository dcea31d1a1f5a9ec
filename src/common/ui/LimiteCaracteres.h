#pragma once

#include <QValidator>

class QLineEdit;
class QPlainTextEdit;

namespace rq {

// Keeps an edit to at most a number of characters, counted as the database counts them: a
// character outside the basic plane is one, and it is never cut in half. Typing past the limit
// does nothing; a longer text pasted or set is cut to it. It replaces QLineEdit's own maximum,
// which counts UTF-16 units and cuts between the halves of a pair.
class ValidadorCaracteres : public QValidator
{
    Q_OBJECT
public:
    ValidadorCaracteres(int maximo, QObject *parent = nullptr);
    int maximo() const { return m_maximo; }
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int m_maximo;
};

// Limits `edit` to `maximo` characters (no limit for 0 or less). The edit must have no other
// validator.
void limitarCaracteres(QLineEdit *edit, int maximo);
// The same for a multi-line box: what is typed or pasted past the limit is cut off, whole
// characters only, and the cursor stays where it was.
void limitarCaracteres(QPlainTextEdit *edit, int maximo);

} // namespace rq

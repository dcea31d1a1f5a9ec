#include "common/ui/LimiteCaracteres.h"

#include "common/textos/LimiteTexto.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextCursor>

namespace rq {

ValidadorCaracteres::ValidadorCaracteres(int maximo, QObject *parent)
    : QValidator(parent)
    , m_maximo(maximo)
{}

QValidator::State ValidadorCaracteres::validate(QString &input, int &pos) const
{
    if (m_maximo > 0 && contarCaracteres(input) > m_maximo) {
        input = recortarCaracteres(input, m_maximo);
        pos = std::min(pos, static_cast<int>(input.size()));
    }
    return Acceptable;
}

void ValidadorCaracteres::fixup(QString &input) const
{
    input = recortarCaracteres(input, m_maximo);
}

void limitarCaracteres(QLineEdit *edit, int maximo)
{
    if (maximo <= 0) {
        edit->setMaxLength(32767);
        edit->setValidator(nullptr);
        return;
    }
    // Room for every character being a pair: the edit itself never cuts, the validator does.
    edit->setMaxLength(maximo * 2);
    edit->setValidator(new ValidadorCaracteres(maximo, edit));
}

void limitarCaracteres(QPlainTextEdit *edit, int maximo)
{
    if (maximo <= 0)
        return;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maximo] {
        const QString texto = edit->toPlainText();
        if (contarCaracteres(texto) <= maximo)
            return;
        const int posicion = edit->textCursor().position();
        const QString cortado = recortarCaracteres(texto, maximo);
        {
            // One change signal for the cut text, sent below, instead of one for the emptying.
            const QSignalBlocker bloqueo(edit->document());
            edit->setPlainText(cortado);
        }
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(std::min(posicion, static_cast<int>(cortado.size())));
        edit->setTextCursor(cursor);
        Q_EMIT edit->textChanged();
    });
}

ValidadorNumero::ValidadorNumero(CapacidadNumero capacidad, bool negativos, QObject *parent)
    : QValidator(parent)
    , m_capacidad(capacidad)
    , m_negativos(negativos)
{}

QValidator::State ValidadorNumero::validate(QString &input, int &) const
{
    QString texto = input.trimmed();
    texto.remove(u',');
    const QString patron =
        QStringLiteral("^%1\\d{0,%2}%3$")
            .arg(m_negativos ? QStringLiteral("[-+]?") : QString())
            .arg(m_capacidad.enteros())
            .arg(m_capacidad.escala > 0 ? QStringLiteral("(\\.\\d{0,%1})?").arg(m_capacidad.escala)
                                        : QString());
    return QRegularExpression(patron).match(texto).hasMatch() ? Acceptable : Invalid;
}

void limitarNumero(QLineEdit *edit, CapacidadNumero capacidad, bool negativos)
{
    edit->setValidator(new ValidadorNumero(capacidad, negativos, edit));
}

namespace {

class DelegadoNumero : public QStyledItemDelegate
{
public:
    DelegadoNumero(CapacidadNumero capacidad, bool negativos, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_capacidad(capacidad)
        , m_negativos(negativos)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setAlignment(Qt::AlignRight);
        limitarNumero(editor, m_capacidad, m_negativos);
        return editor;
    }

private:
    CapacidadNumero m_capacidad;
    bool m_negativos;
};

} // namespace

void limitarColumnaNumero(QAbstractItemView *rejilla, int columna, CapacidadNumero capacidad,
                          bool negativos)
{
    rejilla->setItemDelegateForColumn(columna, new DelegadoNumero(capacidad, negativos, rejilla));
}

const CampoNumero *primerNumeroNoValido(const std::vector<CampoNumero> &campos)
{
    for (const CampoNumero &c : campos) {
        const QString texto = c.edit->text();
        Decimal valor;
        if (!texto.trimmed().isEmpty() && !formats::parseNumber(texto, &valor))
            return &c;
    }
    return nullptr;
}

bool numerosCapturados(const std::vector<CampoNumero> &campos)
{
    const CampoNumero *c = primerNumeroNoValido(campos);
    if (!c)
        return true;
    dialogs().information(mensajeNumeroNoValido(c->campo));
    c->edit->setFocus();
    c->edit->selectAll();
    return false;
}

} // namespace rq

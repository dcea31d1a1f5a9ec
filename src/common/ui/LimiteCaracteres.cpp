#include "common/ui/LimiteCaracteres.h"

#include "common/textos/LimiteTexto.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <utility>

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
    // One character past the longest text the column takes: a text typing stops at is too
    // long to be taken, so it is refused whole rather than read as the number it stopped at.
    // A paste past it is refused whole too, never cut.
    return input.trimmed().size() > largoNumero(m_capacidad) + 1 ? Invalid : Acceptable;
}

void limitarNumero(QLineEdit *edit, CapacidadNumero capacidad, bool negativos)
{
    edit->setValidator(new ValidadorNumero(capacidad, negativos, edit));
}

namespace {

const char *const kCeldaRechazada = "rqCeldaRechazada";
const char *const kTextoRechazado = "rqTextoRechazado";

// Refuses leaving a control whose value its reader does not take (see rechazarAlSalir).
class SalidaRechazada : public QObject
{
public:
    SalidaRechazada(QWidget *control, std::function<bool()> rechazado)
        : QObject(control)
        , m_control(control)
        , m_rechazado(std::move(rechazado))
    {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto != m_control || evento->type() != QEvent::FocusOut)
            return false;
        // Another window (this refusal's message, a search, another program) taking the focus
        // is not leaving the control; nor is a window closing, nor a button (see
        // rechazarAlSalir).
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
            !m_control->window()->isVisible() || soloLectura(m_control))
            return false;
        QWidget *nuevo = QApplication::focusWidget();
        if (!nuevo || nuevo->window() != m_control->window() ||
            qobject_cast<QAbstractButton *>(nuevo))
            return false;
        if (!m_rechazado())
            return false;
        // The focus goes back once the move that took it is over.
        QPointer<QWidget> control(m_control);
        QTimer::singleShot(0, m_control, [control] {
            if (!control)
                return;
            control->setFocus(Qt::OtherFocusReason);
            seleccionarTodo(control);
        });
        return false;
    }

private:
    static bool soloLectura(const QWidget *control)
    {
        if (const auto *linea = qobject_cast<const QLineEdit *>(control))
            return linea->isReadOnly();
        if (const auto *giro = qobject_cast<const QAbstractSpinBox *>(control))
            return giro->isReadOnly();
        return false;
    }

    static void seleccionarTodo(QWidget *control)
    {
        if (auto *linea = qobject_cast<QLineEdit *>(control))
            linea->selectAll();
        else if (auto *giro = qobject_cast<QAbstractSpinBox *>(control))
            giro->selectAll();
    }

    QWidget *m_control;
    std::function<bool()> m_rechazado;
};

class DelegadoNumero : public QStyledItemDelegate
{
public:
    DelegadoNumero(CapacidadNumero capacidad, bool negativos, NombreCampo campo, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_capacidad(capacidad)
        , m_negativos(negativos)
        , m_campo(std::move(campo))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setAlignment(Qt::AlignRight);
        limitarNumero(editor, m_capacidad, m_negativos);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &celda) const override
    {
        if (!edicionTecleada(editor))
            QStyledItemDelegate::setEditorData(editor, celda);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *modelo,
                      const QModelIndex &celda) const override
    {
        if (auto *linea = qobject_cast<QLineEdit *>(editor))
            entregarNumero(linea, modelo, celda, m_campo);
    }

private:
    CapacidadNumero m_capacidad;
    bool m_negativos;
    NombreCampo m_campo;
};

QAbstractItemView *vistaDeEditor(QWidget *editor)
{
    // An editor lives on the view's viewport.
    QWidget *viewport = editor ? editor->parentWidget() : nullptr;
    return viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
}

// Opens the edit of `celda` again with `texto`, as it was refused, unless it is still open.
void reabrirCelda(QAbstractItemView *vista, const QPersistentModelIndex &celda,
                  const QString &texto)
{
    QWidget *abierto = celda.isValid() ? vista->indexWidget(celda) : nullptr;
    if (!abierto && celda.isValid() && vista->isVisible()) {
        vista->setCurrentIndex(celda);
        vista->edit(celda);
        abierto = vista->indexWidget(celda);
        if (auto *linea = qobject_cast<QLineEdit *>(abierto)) {
            linea->setText(texto);
            linea->setProperty(kTextoRechazado, true);
        }
    }
    vista->setProperty(kCeldaRechazada, false);
    if (!abierto)
        return;
    abierto->setFocus(Qt::OtherFocusReason);
    if (auto *linea = qobject_cast<QLineEdit *>(abierto))
        linea->selectAll();
}

// Marks the cell of `vista` as refused and opens its edit again with `texto` once the closing
// under way (if any) is over.
void rechazarCelda(QAbstractItemView *vista, const QModelIndex &celda, const QString &texto)
{
    vista->setProperty(kCeldaRechazada, true);
    // The view closes the edit after this when the focus or the current cell moved; the cell
    // is opened again once that is over.
    QPointer<QAbstractItemView> v(vista);
    const QPersistentModelIndex persistente(celda);
    QTimer::singleShot(0, vista, [v, persistente, texto] {
        if (v)
            reabrirCelda(v, persistente, texto);
    });
}

} // namespace

void limitarCampoNumero(QLineEdit *edit, const NombreCampo &campo, CapacidadNumero capacidad,
                        bool negativos)
{
    limitarNumero(edit, capacidad, negativos);
    rechazarAlSalir(edit, [edit, campo] {
        const NumeroCapturado numero = numeroDeCampo({edit, campo});
        if (numero.valido)
            return false;
        dialogs().information(numero.mensaje);
        return true;
    });
}

void rechazarAlSalir(QWidget *control, std::function<bool()> rechazado)
{
    new SalidaRechazada(control, std::move(rechazado));
}

void limitarColumnaNumero(QAbstractItemView *rejilla, int columna, CapacidadNumero capacidad,
                          bool negativos, const NombreCampo &campo)
{
    rejilla->setItemDelegateForColumn(columna,
                                      new DelegadoNumero(capacidad, negativos, campo, rejilla));
}

bool entregarNumero(QLineEdit *editor, QAbstractItemModel *modelo, const QModelIndex &celda,
                    const NombreCampo &campo)
{
    const QString texto = editor->text();
    bool tomado = false;
    if (campo.vacio()) {
        tomado = modelo->setData(celda, texto, Qt::EditRole);
    } else if (const NumeroCapturado numero = numeroDeCampo({editor, campo}); !numero.valido) {
        dialogs().information(numero.mensaje);
    } else {
        tomado = modelo->setData(celda, texto, Qt::EditRole);
    }
    if (tomado)
        return true;
    // Until it closes, the edit holds what the user typed, whatever the row shows meanwhile.
    editor->setProperty(kTextoRechazado, true);
    QAbstractItemView *vista = vistaDeEditor(editor);
    // Nobody types into a grid that is not on screen: nothing to give back.
    if (!vista || !vista->isVisible())
        return false;
    rechazarCelda(vista, celda, texto);
    return false;
}

bool conservarTecleado(QAbstractItemView *vista, const QModelIndex &celda, const QString &texto)
{
    // Only an edit holds what a user typed; a value put into the cell otherwise is the
    // handler's alone.
    auto *editor = vista && vista->isVisible() && celda.isValid()
                       ? qobject_cast<QLineEdit *>(vista->indexWidget(celda))
                       : nullptr;
    if (!editor)
        return false;
    // The handler gave the cell its value back, and the view gave it to the open edit too.
    editor->setText(texto);
    editor->setProperty(kTextoRechazado, true);
    rechazarCelda(vista, celda, texto);
    return true;
}

bool edicionTecleada(const QWidget *editor)
{
    if (!editor)
        return false;
    if (const auto *linea = qobject_cast<const QLineEdit *>(editor); linea && linea->isModified())
        return true;
    return editor->property(kTextoRechazado).toBool();
}

bool celdaRechazada(const QAbstractItemView *vista)
{
    return vista && vista->property(kCeldaRechazada).toBool();
}

bool entregarEdicion(QAbstractItemView *vista)
{
    if (celdaRechazada(vista))
        return false;
    const QModelIndex actual = vista->currentIndex();
    QWidget *editor = actual.isValid() ? vista->indexWidget(actual) : nullptr;
    QAbstractItemDelegate *delegado =
        actual.isValid() ? vista->itemDelegateForIndex(actual) : vista->itemDelegate();
    if (!editor) {
        // An edit open on another cell than the current one: the one with the focus.
        QWidget *foco = QApplication::focusWidget();
        while (foco && foco->parentWidget() != vista->viewport())
            foco = foco->parentWidget();
        editor = foco;
        delegado = vista->itemDelegate();
    }
    if (!editor || !delegado)
        return true;
    Q_EMIT delegado->commitData(editor);
    if (celdaRechazada(vista)) {
        editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    Q_EMIT delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool entregarEdiciones(QWidget *control)
{
    QWidget *ventana = control ? control->window() : nullptr;
    if (!ventana)
        return true;
    for (QAbstractItemView *vista : ventana->findChildren<QAbstractItemView *>()) {
        // A window of its own among the children (a dialog the window made) keeps its grids.
        if (vista->window() == ventana && !entregarEdicion(vista))
            return false;
    }
    return true;
}

NumeroCapturado numeroDeCampo(const CampoNumero &campo)
{
    // An edit that is no number edit of a column: any number of the widest columns.
    CapacidadNumero capacidad{36, 18};
    bool negativos = true;
    if (const auto *v = qobject_cast<const ValidadorNumero *>(campo.edit->validator())) {
        capacidad = v->capacidad();
        negativos = v->negativos();
    }
    return leerNumeroCapturado(campo.edit->text(), capacidad, negativos, campo.campo);
}

const CampoNumero *primerNumeroNoValido(const std::vector<CampoNumero> &campos)
{
    for (const CampoNumero &c : campos) {
        if (!numeroDeCampo(c).valido)
            return &c;
    }
    return nullptr;
}

bool numerosCapturados(const std::vector<CampoNumero> &campos)
{
    const CampoNumero *c = primerNumeroNoValido(campos);
    if (!c)
        return true;
    dialogs().information(numeroDeCampo(*c).mensaje);
    c->edit->setFocus();
    c->edit->selectAll();
    return false;
}

} // namespace rq

/*
 * Edits the notes of the current line of the caller's line list. FormShow reads the article name
 * and notes from Lineas and enables the text only while those lines are editable; Aceptar writes
 * the text back through ponerNotasActuales and keeps its answer in Aceptado. With Lineas null the
 * window shows empty and read-only.
 */
#include "purchasing/articulos/ui/TfmNotasArt.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq {

TfmNotasArt::TfmNotasArt(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Notas adicionales del artículo"));
    EditArticulo = new QLineEdit(this);
    EditArticulo->setReadOnly(true);
    mNotas = new QPlainTextEdit(this);
    mNotas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Artículo:"), EditArticulo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mNotas, 1);
    layout->addLayout(filaBotones({btnAceptar, btnCancelar}));
    resize(480, 320);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfmNotasArt::FormShow()
{
    // False on every showing; only an accepted write back can set it.
    Aceptado = false;
    mNotas->clear();
    EditArticulo->setText(Lineas ? Lineas->nombreArticuloActual() : QString());
    mNotas->setPlainText(Lineas ? Lineas->notasActuales() : QString());
    mNotas->setEnabled(Lineas && Lineas->lineasEditables());
}

void TfmNotasArt::btnAceptarClick()
{
    accept();
    // Written only while the lines are editable; Cancelar leaves the lines as they were.
    if (Lineas && Lineas->lineasEditables())
        Aceptado = Lineas->ponerNotasActuales(mNotas->toPlainText());
}

void TfmNotasArt::btnCancelarClick()
{
    reject();
}

} // namespace rq

/*
 * Ties each non-spontaneous show and hide of a module dialog to its FormShow and FormClose hooks
 * and to Form1's HabilitarCierreAut switch. VentanaGuardarSalir builds a tool bar over a group box
 * and wires its two tool buttons to tbGuardarClick, which subclasses supply, and to tbSalirClick;
 * tbSalirClick rejects the dialog, which hides it, so FormClose runs through hideEvent.
 */
#include "common/ui/VentanaModulo.h"

#include "common/modulo/Modulo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq {

VentanaModulo::VentanaModulo(QWidget *parent)
    : QDialog(parent)
{}

void VentanaModulo::showEvent(QShowEvent *event)
{
    // A window restored from the task bar is not a new showing.
    if (!event->spontaneous()) {
        // Auto-close goes off before FormShow runs and before the base class shows the window.
        Form1().HabilitarCierreAut(false);
        FormShow();
    }
    QDialog::showEvent(event);
}

void VentanaModulo::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The hook runs after the base handler, the reverse of showEvent, and auto-close comes back
    // only once FormClose has finished.
    if (!event->spontaneous()) {
        FormClose();
        Form1().HabilitarCierreAut(true);
    }
}

QHBoxLayout *VentanaModulo::filaBotones(std::initializer_list<QPushButton *> botones)
{
    // The layout is returned without a parent; the caller must add it to a layout, which then owns
    // it.
    auto *fila = new QHBoxLayout;
    fila->addStretch();
    for (QPushButton *boton : botones)
        fila->addWidget(boton);
    return fila;
}

VentanaGuardarSalir::VentanaGuardarSalir(const QString &titulo, const QString &tituloGrupo,
                                         const QString &hintSalir, QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(titulo);
    auto *toolBar = new QToolBar(this);
    tbGuardar = new QToolButton(toolBar);
    tbGuardar->setText(QStringLiteral("Guardar"));
    tbGuardar->setToolTip(QStringLiteral("Guardar y cerrar"));
    tbSalir = new QToolButton(toolBar);
    tbSalir->setText(QStringLiteral("Salir"));
    tbSalir->setToolTip(hintSalir);
    toolBar->addWidget(tbGuardar);
    toolBar->addWidget(tbSalir);
    GroupBox1 = new QGroupBox(tituloGrupo, this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(GroupBox1);

    connect(tbGuardar, &QToolButton::clicked, this, [this] { tbGuardarClick(); });
    connect(tbSalir, &QToolButton::clicked, this, [this] { tbSalirClick(); });
}

void VentanaGuardarSalir::tbSalirClick()
{
    reject();
}

} // namespace rq

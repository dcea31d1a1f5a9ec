/*
 * Builds the period dialog: two date pickers, both opening on today's date with a calendar popup
 * and a dd/MM/yyyy display, plus an accept and a cancel button in one row. FormShow clears
 * Aceptado, and each button sets it before closing the dialog through accept or reject. A caller
 * therefore reads Aceptado and the two dates once the dialog returns.
 */
#include "purchasing/cubo/ui/TfmSolInfo.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq {

TfmSolInfo::TfmSolInfo(QWidget *parent)
    : VentanaModulo(parent)
{
    setObjectName(QStringLiteral("fmSolInfo"));
    setWindowTitle(QStringLiteral("Indique el Periodo para el Cubo"));
    dbFechaIni = new QDateEdit;
    dbFechaFin = new QDateEdit;
    for (QDateEdit *fecha : {dbFechaIni, dbFechaFin}) {
        fecha->setCalendarPopup(true);
        fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        fecha->setDate(QDate::currentDate());
    }
    auto *grupo = new QGroupBox(QStringLiteral("Indique el periodo de fechas:"));
    auto *form = new QFormLayout(grupo);
    form->addRow(QStringLiteral("Fecha inicial:"), dbFechaIni);
    form->addRow(QStringLiteral("Fecha final:"), dbFechaFin);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addLayout(filaBotones({btnAceptar, btnCancelar}));
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfmSolInfo::FormShow()
{
    // Cleared on every show, so closing the window any other way than with "Aceptar" leaves it
    // false, even when the same dialog was accepted on an earlier showing.
    Aceptado = false;
}

void TfmSolInfo::btnAceptarClick()
{
    Aceptado = true;
    accept();
}

void TfmSolInfo::btnCancelarClick()
{
    Aceptado = false;
    reject();
}

} // namespace rq

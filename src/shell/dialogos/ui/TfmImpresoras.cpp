/*
 * Chooses the report printer from the installed ones. FormShow fills the combo box with the names
 * from ListarImpresoras and shows the printer read by LeerImpresora. tbGuardarClick stores the
 * chosen name with GuardarImpresora, but only when BuscarImpresora finds it in that same list.
 */
#include "shell/dialogos/ui/TfmImpresoras.h"

#include "platform/dialogs/DialogService.h"
#include "shell/dialogos/Impresoras.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPrinterInfo>
#include <QVBoxLayout>

namespace rq {

TfmImpresoras::TfmImpresoras(QWidget *parent)
    : VentanaGuardarSalir(QStringLiteral("Configuración"), QStringLiteral("Lista de impresoras"),
                          QStringLiteral("Cancelar y salir"), parent)
{
    // By default the list is the system's printer names; the function can be replaced after
    // construction.
    ListarImpresoras = [] { return QPrinterInfo::availablePrinterNames(); };

    // Editable so that it can show a stored name that is no longer installed.
    cbImpresoras = new QComboBox(GroupBox1);
    cbImpresoras->setEditable(true);
    // NoInsert keeps typed text from becoming a new entry, so the list holds only installed
    // printers.
    cbImpresoras->setInsertPolicy(QComboBox::NoInsert);
    cbImpresoras->setMinimumContentsLength(35);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(cbImpresoras);
}

void TfmImpresoras::FormShow()
{
    Aceptado = false;
    // With no function set, the list is empty, so a stored name appears only as text and Guardar
    // refuses it.
    m_instaladas = ListarImpresoras ? ListarImpresoras() : QStringList();
    cbImpresoras->clear();
    cbImpresoras->addItems(m_instaladas);
    const QString guardada = LeerImpresora();
    const int indice = BuscarImpresora(m_instaladas, guardada);
    cbImpresoras->setCurrentIndex(indice);
    if (indice < 0)
        cbImpresoras->setEditText(guardada.isEmpty() ? textoSinImpresora() : guardada);
}

void TfmImpresoras::tbGuardarClick()
{
    const int indice = BuscarImpresora(m_instaladas, cbImpresoras->currentText());
    if (indice < 0) {
        dialogs().information(mensajeImpresoraInvalida());
        return;
    }
    // Stored as the system lists it, whatever the letter case typed.
    if (!GuardarImpresora(m_instaladas.at(indice)))
        return;
    Aceptado = true;
    accept();
}

} // namespace rq

/*
 * The cost-centre editor. Abrir stores an id; FormShow reads that row in a fresh transaction,
 * fills the name, key, fund and department controls, and opens an existing row read-only or a new
 * one (id 0) editable. "Modificar" checks the permission and unlocks the controls; "Guardar y
 * cerrar" builds a CentroCosto from the controls and commits through the shared editor helpers;
 * deleting asks first. m_original holds the row as read and decides the mode and which record the
 * rule updates, while m_editando decides whether the save rule runs.
 */
#include "budget/catalogos/ui/TfmCentrosCostos.h"

#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto::catalogos {

TfmCentrosCostos::TfmCentrosCostos(QWidget *parent)
    : VentanaModulo(parent)
    , barra(nuevaBarraEditor(this))
    , m_tr(Form1().IBDatabase1)
{
    // The fund row joins the form after name and key; the department label and combo sit below the
    // form.
    m_piezas = armarEditor(this, barra, QStringLiteral("Centros de costos"));
    eNombre = m_piezas.eNombre;
    eClave = m_piezas.eClave;
    dblcTipoFondo = new QComboBox(this);
    lblDeptoCo = new QLabel(
        QStringLiteral(
            "Indique el departamento de contabilidad que se asignará a este centro de costos. Esta "
            "sección es utilizado al generar las polizas contables."),
        this);
    lblDeptoCo->setWordWrap(true);
    dbDeptoCo = new QComboBox(this);
    m_piezas.formulario->addRow(QStringLiteral("Tipo de fondo:"), dblcTipoFondo);
    m_piezas.cuerpo->addWidget(lblDeptoCo);
    m_piezas.cuerpo->addWidget(dbDeptoCo);
    m_piezas.cuerpo->addStretch();
    resize(480, 230);
    rq::catalogos::conectarBarra(barra, this);
}

void TfmCentrosCostos::Abrir(int centroCostoId)
{
    // Nothing is read here; FormShow reads the row for this id.
    m_id = centroCostoId;
}

void TfmCentrosCostos::habilitar(bool editar)
{
    m_editando = editar;
    // The recorded mode tells tbGuardarClick whether to run the save rule.
    for (QWidget *w : std::initializer_list<QWidget *>{eNombre, eClave, dblcTipoFondo, dbDeptoCo})
        w->setEnabled(editar);
}

// The fund and department lists, set on the row's fund and department.
void TfmCentrosCostos::cargarListas()
{
    QList<Opcion> fondos;
    QList<Opcion> deptos;
    // On a read error the message is shown and both combos end up cleared and empty.
    conErrores([&] {
        fondos = Fondos(m_tr).Lista();
        deptos = DeptosCo(m_tr).Lista();
    });
    dblcTipoFondo->clear();
    for (const Opcion &o : fondos)
        dblcTipoFondo->addItem(o.nombre, o.id);
    dbDeptoCo->clear();
    // The blank entry with data 0 lets a centre have no department.
    dbDeptoCo->addItem(QString(), 0);
    for (const Opcion &o : deptos)
        dbDeptoCo->addItem(o.nombre, o.id);
    const CentroCosto fila = m_original.value_or(CentroCosto{});
    // A new centre preselects the first fund, or -1 on an empty list; an unlisted fund also gives
    // -1.
    dblcTipoFondo->setCurrentIndex(m_original ? dblcTipoFondo->findData(fila.fondoId)
                                              : (fondos.isEmpty() ? -1 : 0));
    // findData yields -1 for an unlisted department, so qMax falls back to the blank entry at
    // index 0.
    dbDeptoCo->setCurrentIndex(qMax(0, dbDeptoCo->findData(fila.deptoCoId)));
}

void TfmCentrosCostos::FormShow()
{
    // Resetting first means a failed read or id 0 leaves the window as a new centre.
    m_original.reset();
    eNombre->clear();
    eClave->clear();
    reiniciarEditor(m_tr, [&] {
        if (m_id > 0)
            m_original = CentrosCostos(m_tr).Leer(m_id);
    });
    if (m_original) {
        eNombre->setText(m_original->nombre);
        eClave->setText(m_original->clave);
    }
    cargarListas();
    // An existing row opens read-only until "Modificar"; "Modificar" and delete need a row.
    habilitar(!m_original);
    barra.tbActualizar->setEnabled(m_original.has_value());
    barra.tbEliminar->setEnabled(m_original.has_value());
}

void TfmCentrosCostos::tbActualizarClick()
{
    if (!m_original)
        return;
    if (!permitido(QString::fromLatin1(permisos::kModificarCentroCosto)))
        return;
    cargarListas();
    habilitar(true);
    // Deleting is disabled while the row is being edited.
    barra.tbEliminar->setEnabled(false);
    eNombre->setFocus();
}

void TfmCentrosCostos::tbGuardarClick()
{
    CentroCosto centro;
    centro.id = m_original ? m_original->id : 0;
    centro.fondoId = dblcTipoFondo->currentData().toInt();
    centro.nombre = eNombre->text();
    centro.clave = eClave->text();
    centro.deptoCoId = dbDeptoCo->currentData().toInt();
    std::function<ResultadoCatalogo()> regla;
    // An existing row only viewed commits with no rule. The lambda captures `centro` by reference,
    // which holds because guardarEditor runs it before returning.
    if (m_editando)
        regla = [&] { return GuardarCentroCosto(m_tr, centro, m_original); };
    if (guardarEditor(m_tr, regla, m_piezas))
        accept();
}

void TfmCentrosCostos::tbEliminarClick()
{
    if (!m_original || !permitido(QString::fromLatin1(permisos::kEliminarCentroCosto)))
        return;
    if (eliminarConfirmando(
            QStringLiteral("¿Desea eliminar permanentemente este centro de costos?"), m_tr,
            [&] { return EliminarCentroCosto(m_tr, m_original->id); }))
        accept();
}

void TfmCentrosCostos::tbSalirClick()
{
    reject();
}

void TfmCentrosCostos::FormClose()
{
    // The name edit's text goes to AlCerrar so the list can stand on that row.
    cerrarEditor(m_tr, AlCerrar, m_piezas);
}

} // namespace rq::presupuesto::catalogos

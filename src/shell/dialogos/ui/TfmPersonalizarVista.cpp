/*
 * Lets the user tick which columns of the central list are shown; the marks are held in
 * m_columnas. The view switcher's calls change m_columnas and then rebuild the check list with
 * mostrarElementos. Each user tick goes back into m_columnas through Marcar as it is made.
 * "Aceptar" applies the marks through AplicarColumnas, which emits columnasAplicadas. m_llenando
 * keeps the rebuild's own itemChanged signals from being taken as user ticks.
 */
#include "shell/dialogos/ui/TfmPersonalizarVista.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq {

TfmPersonalizarVista::TfmPersonalizarVista(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Personalizar la vista"));
    Label1 = new QLabel(QStringLiteral("Seleccione los campos a mostrar: "), this);
    lcbColumnas = new QListWidget(this);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lcbColumnas);
    layout->addLayout(filaBotones({btnAceptar, btnCancelar}));

    connect(lcbColumnas, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Setting check states while rebuilding also emits itemChanged; those signals are ignored
        // here.
        if (m_llenando)
            return;
        const int fila = lcbColumnas->row(item);
        // When Marcar returns false, the list is rebuilt from m_columnas, so the box shows the
        // stored mark again.
        if (!m_columnas.Marcar(fila, item->checkState() == Qt::Checked))
            mostrarElementos();
    });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfmPersonalizarVista::mostrarElementos()
{
    m_llenando = true;
    lcbColumnas->clear();
    for (const ColumnasVista::Elemento &elemento : m_columnas.elementos()) {
        auto *item = new QListWidgetItem(elemento.columna, lcbColumnas);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        // Fixed columns do not get ItemIsEnabled, so they appear greyed and cannot be toggled;
        // their mark comes from m_columnas.
        if (!elemento.fijo)
            flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(elemento.marcado ? Qt::Checked : Qt::Unchecked);
    }
    m_llenando = false;
}

void TfmPersonalizarVista::Limpiar()
{
    m_columnas.Limpiar();
    mostrarElementos();
}

void TfmPersonalizarVista::AgregarColumna(const QString &vista, const QString &columna,
                                          const QString &modo, const QString &fija, int indice)
{
    m_columnas.AgregarColumna(vista, columna, modo, fija, indice);
    mostrarElementos();
}

void TfmPersonalizarVista::GuardarColumna(const QString &vista, const QString &columna,
                                          const QString &valor)
{
    ColumnasVista::GuardarColumna(vista, columna, valor);
}

QList<bool> TfmPersonalizarVista::AplicarColumnas()
{
    // Applies the marks under m_columnas' current view, the one loaded by the last CargarVista or
    // AgregarColumna.
    const QList<bool> visibles = m_columnas.AplicarColumnas(m_columnas.vista());
    Q_EMIT columnasAplicadas(visibles);
    return visibles;
}

void TfmPersonalizarVista::CargarVista(const DescripcionVista &descripcion)
{
    m_columnas.CargarVista(descripcion);
    mostrarElementos();
}

void TfmPersonalizarVista::FormShow()
{
    Aceptado = false;
}

void TfmPersonalizarVista::btnAceptarClick()
{
    // The columns are applied and announced before Aceptado is set and the window closes.
    AplicarColumnas();
    Aceptado = true;
    accept();
}

void TfmPersonalizarVista::btnCancelarClick()
{
    // The check marks keep what the user changed until the next view switch reloads them.
    reject();
}

} // namespace rq

/*
 * Builds and drives the department dialog: one tab widget holding the general data, two editable
 * grids bound to the article and line tables of `m_logica`, twelve monthly budget edits with year
 * navigation, and a budget consultation page. `m_logica` makes every data decision. FormShow opens
 * it and fills the widgets through MostrarDatos. LeerDatos copies the widgets back into
 * `m_logica.datos` before Actualizar or Guardar. Each month edit passes every valid amount to the
 * logic as it is typed. PresupuestoCapturado runs before each step that changes the year or saves,
 * so one bad month text stops that step. done closes the logic, emits `refrescarDepartamentos` and
 * turns the module's automatic close back on, which FormShow had turned off.
 */
#include "shell/catalogos/ui/TfmDepartamentos.h"

#include "common/ui/LimiteCaracteres.h"
#include "common/ui/TamanoVentana.h"

#include "db/Formats.h"
#include "common/modulo/Modulo.h"
#include "common/ui/Barra.h"
#include "common/tablas/ui/RejillaEditable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace rq {

namespace {

// Index of "Consultar presupuesto", the fifth tab the constructor adds; if the addTab calls are
// reordered this must follow, or TabConsultarShow runs for the wrong page.
constexpr int kTabConsulta = 4;

// An INTEGER column: nine digits always fit.
QLineEdit *soloDigitos(QLineEdit *edit)
{
    // Returns the edit it was given, so the call can wrap a `new QLineEdit` inline as crearGeneral
    // does.
    limitarNumero(edit, CapacidadNumero{9, 0});
    return edit;
}

// A year: four digits at most.
QLineEdit *editEjercicio(QWidget *parent)
{
    // Created with its parent here, unlike soloDigitos, because both the budget page and the
    // consultation page need a fresh year edit.
    auto *edit = new QLineEdit(parent);
    limitarNumero(edit, CapacidadNumero{4, 0});
    return edit;
}

QLineEdit *soloLectura(QLineEdit *edit)
{
    // Used for the consultation figures, which only btnMostrarClick and TabConsultarShow write.
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// A month's budget as its edit shows it: grouped whole amounts ("#,##0"), the usual budget;
// an amount with cents (the column keeps two decimals, and the edit takes them) with its two
// decimals, so that what the edit shows is the amount stored, and an edit of the shown text
// starts from that amount rather than from a rounded one.
QString textoImporteMes(const Decimal &importe)
{
    // A whole amount such as 1500 equals its own rounding, so it shows with no decimals; 1500.5
    // rounds to 1501, differs, and shows with two decimals.
    const bool entero = importe == importe.rounded(0);
    return formats::groupedNumber(importe, entero ? 0 : 2);
}

const QStringList &etiquetasMeses()
{
    // Built once as a function-local static and indexed 0 to 11 in calendar order. Both the month
    // grid and PresupuestoCapturado's messages use it.
    static const QStringList etiquetas{
        QStringLiteral("Enero:"),   QStringLiteral("Febrero:"),   QStringLiteral("Marzo:"),
        QStringLiteral("Abril:"),   QStringLiteral("Mayo:"),      QStringLiteral("Junio:"),
        QStringLiteral("Julio:"),   QStringLiteral("Agosto:"),    QStringLiteral("Septiembre:"),
        QStringLiteral("Octubre:"), QStringLiteral("Noviembre:"), QStringLiteral("Diciembre:")};
    return etiquetas;
}

} // namespace

// The BarraCatalogo base takes the toolbar from nuevaBarraCatalogo, parented to this dialog;
// `tbBotonera` and `tbActualizar` below come from it.
TfmDepartamentos::TfmDepartamentos(QWidget *parent)
    : QDialog(parent)
    , catalogos::BarraCatalogo(catalogos::nuevaBarraCatalogo(this, {}, QStringLiteral("Modificar")))
    , m_logica(Form1())
{
    setWindowTitle(QStringLiteral("Departamento"));

    // Each grid is bound to a table owned by `m_logica`. tbGuardarClick posts their pending edits
    // before saving.
    dbgArticulos = new catalogos::RejillaEditable(this);
    dbgArticulos->setTabla(&m_logica.articulos());
    dbgLineas = new catalogos::RejillaEditable(this);
    dbgLineas->setTabla(&m_logica.lineas());

    // The order of addTab fixes the tab indices: "General" is 0, which FormShow returns to, and
    // the consultation page is kTabConsulta.
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(crearGeneral(), QStringLiteral("General"));
    PageControl1->addTab(dbgArticulos, QStringLiteral("Artículos autorizados"));
    PageControl1->addTab(dbgLineas, QStringLiteral("Líneas de artículos autorizadas"));
    PageControl1->addTab(crearPresupuestos(), QStringLiteral("Presupuestos"));
    PageControl1->addTab(crearConsulta(), QStringLiteral("Consultar presupuesto"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbBotonera);
    layout->addWidget(PageControl1);
    // Wide enough for its five tab titles side by side in the system font.
    resize(std::max(620, ui::anchoParaPestanas(this, PageControl1)), 460);

    catalogos::conectarBarra(*this, this);
    connect(btnEjercicioSiguiente, &QToolButton::clicked, this,
            [this] { btnEjercicioSiguienteClick(); });
    connect(btnEjercicioAnterior, &QToolButton::clicked, this,
            [this] { btnEjercicioAnteriorClick(); });
    // editingFinished fires on Enter or when the edit loses focus, so the typed year is checked
    // and its budget loaded as the user leaves the edit.
    connect(EditEjercicio, &QLineEdit::editingFinished, this, [this] { ValidarEjercicio(); });
    connect(btnMostrar, &QPushButton::clicked, this, [this] { btnMostrarClick(); });
    // Every time the consultation page becomes current, its year, name and figures are reset.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == kTabConsulta)
            TabConsultarShow();
    });
}

QWidget *TfmDepartamentos::crearGeneral()
{
    // Stores every field in a member. MostrarDatos, LeerDatos and HabilitarEdicion use those
    // members, so this must run in the constructor before any of them.
    auto *pagina = new QWidget(this);
    EditNombre = new QLineEdit(pagina);
    limitarCaracteres(EditNombre, 50);
    EditMail = new QLineEdit(pagina);
    limitarCaracteres(EditMail, 200);
    EditClave = new QLineEdit(pagina);
    limitarCaracteres(EditClave, 20);
    cbActivo = new QCheckBox(QStringLiteral("Activo"), pagina);
    cbAlmacen = new QComboBox(pagina);

    // FormShow shows or hides this group according to `seriesVisibles()`. Its grid puts labels in
    // column 0, series in column 1 and consecutives in column 2.
    gbSeries = new QGroupBox(QStringLiteral("Series: "), pagina);
    EditSerieReq = new QLineEdit(gbSeries);
    limitarCaracteres(EditSerieReq, 3);
    EditSerieCot = new QLineEdit(gbSeries);
    limitarCaracteres(EditSerieCot, 3);
    EditConsecReq = soloDigitos(new QLineEdit(gbSeries));
    EditConsecCot = soloDigitos(new QLineEdit(gbSeries));
    auto *series = new QGridLayout(gbSeries);
    series->addWidget(new QLabel(QStringLiteral("Serie"), gbSeries), 0, 1);
    series->addWidget(new QLabel(QStringLiteral("Consecutivo"), gbSeries), 0, 2);
    series->addWidget(new QLabel(QStringLiteral("Requisiciones:"), gbSeries), 1, 0);
    series->addWidget(EditSerieReq, 1, 1);
    series->addWidget(EditConsecReq, 1, 2);
    series->addWidget(new QLabel(QStringLiteral("Cotizaciones:"), gbSeries), 2, 0);
    series->addWidget(EditSerieCot, 2, 1);
    series->addWidget(EditConsecCot, 2, 2);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre:"), EditNombre);
    form->addRow(QStringLiteral("Correo electrónico:"), EditMail);
    form->addRow(QStringLiteral("Clave:"), EditClave);
    form->addRow(QStringLiteral("Almacén:"), cbAlmacen);
    form->addRow(QString(), cbActivo);
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(form);
    layout->addWidget(gbSeries);
    layout->addStretch();
    return pagina;
}

QWidget *TfmDepartamentos::crearPresupuestos()
{
    auto *pagina = new QWidget(this);
    EditEjercicio = editEjercicio(pagina);
    btnEjercicioAnterior = new QToolButton(pagina);
    btnEjercicioAnterior->setArrowType(Qt::LeftArrow);
    btnEjercicioSiguiente = new QToolButton(pagina);
    btnEjercicioSiguiente->setArrowType(Qt::RightArrow);
    auto *anio = new QHBoxLayout;
    anio->addWidget(new QLabel(QStringLiteral("Ejercicio:"), pagina));
    anio->addWidget(btnEjercicioAnterior);
    anio->addWidget(EditEjercicio);
    anio->addWidget(btnEjercicioSiguiente);
    anio->addStretch();

    auto *meses = new QGridLayout;
    for (int mes = 0; mes < 12; ++mes) {
        auto *edit = new QLineEdit(pagina);
        edit->setAlignment(Qt::AlignRight);
        limitarNumero(edit, kNumImporte, true); // QZRQ_DEPTOS_PRESUPUESTOS.PPTO01 to PPTO12
        EditPpto[static_cast<size_t>(mes)] = edit;
        // Months 0 to 5 fill rows 0 to 5 of columns 0 and 1, and months 6 to 11 fill columns 2 and
        // 3. For example, mes 7 (August) gives fila 1 and columna 2, with its edit in column 3.
        const int fila = mes % 6;
        const int columna = (mes / 6) * 2;
        meses->addWidget(new QLabel(etiquetasMeses().at(mes), pagina), fila, columna);
        meses->addWidget(edit, fila, columna + 1);
        // Only an amount the column takes as typed reaches the budget (a third decimal is not
        // rounded away behind the text).
        connect(edit, &QLineEdit::textEdited, this, [this, edit, mes] {
            // The empty message means nothing is reported here. A text that does not parse leaves
            // the amount the logic already holds, and an emptied edit stores a default Decimal.
            // The logic's months run 1 to 12, hence `mes + 1`.
            const NumeroCapturado numero = numeroDeCampo({edit, QString()});
            if (numero.valido)
                m_logica.ponerImporteMes(mes + 1, numero.vacio ? Decimal() : numero.valor);
        });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, mes] {
            // A text the column does not take stays in sight, to be refused by the next step
            // that takes the budget, never replaced by the last number typed; leaving one month
            // shows that month alone as kept, and leaves another month's text as it is.
            if (!primerNumeroNoValido({{edit, QString()}}))
                edit->setText(
                    textoImporteMes(m_logica.presupuesto().PPTO[static_cast<size_t>(mes)]));
        });
    }
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(anio);
    layout->addLayout(meses);
    layout->addStretch();
    return pagina;
}

QWidget *TfmDepartamentos::crearConsulta()
{
    auto *pagina = new QWidget(this);
    EditEjercicioConsulta = editEjercicio(pagina);
    cbMes = new QComboBox(pagina);
    cbMes->addItems(catalogos::Departamentos::meses());
    // Read-only and capped at three text lines; TabConsultarShow fills it with the department
    // name.
    mDepartamento = new QPlainTextEdit(pagina);
    mDepartamento->setReadOnly(true);
    mDepartamento->setMaximumHeight(mDepartamento->fontMetrics().height() * 3);
    btnMostrar = new QPushButton(QStringLiteral("Mostrar"), pagina);
    EditEjercido = soloLectura(new QLineEdit(pagina));
    EditPresupuesto = soloLectura(new QLineEdit(pagina));
    EditVariacion = soloLectura(new QLineEdit(pagina));
    // Hidden until TabConsultarShow finds the consultation unavailable.
    lblConsultaNoDisponible = new QLabel(pagina);
    lblConsultaNoDisponible->setWordWrap(true);
    lblConsultaNoDisponible->hide();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Departamento:"), mDepartamento);
    form->addRow(QStringLiteral("Ejercicio:"), EditEjercicioConsulta);
    form->addRow(QStringLiteral("Mes:"), cbMes);
    form->addRow(QString(), btnMostrar);
    form->addRow(QStringLiteral("Ejercido:"), EditEjercido);
    form->addRow(QStringLiteral("Presupuesto:"), EditPresupuesto);
    form->addRow(QStringLiteral("Variación:"), EditVariacion);
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(form);
    layout->addWidget(lblConsultaNoDisponible);
    layout->addStretch();
    return pagina;
}

void TfmDepartamentos::AbrirDepartamento(int departamentoId)
{
    // Must be called before the dialog is shown, because showEvent runs FormShow, which opens the
    // logic with this id.
    m_logica.setDepartamentoId(departamentoId);
}

void TfmDepartamentos::showEvent(QShowEvent *event)
{
    // Runs on each show event and before the base handler, so the widgets hold the department's
    // data by the time the dialog is painted.
    FormShow();
    QDialog::showEvent(event);
}

void TfmDepartamentos::FormShow()
{
    // Turned back on in done, on both accept and reject.
    Form1().HabilitarCierreAut(false);
    m_logica.Abrir();
    cbAlmacen->clear();
    // A blank first entry stands for no warehouse. MostrarDatos falls back to it, and Guardar then
    // receives empty text.
    cbAlmacen->addItem(QString());
    for (const catalogos::Opcion &almacen : m_logica.almacenes())
        cbAlmacen->addItem(almacen.nombre, almacen.id);
    gbSeries->setVisible(m_logica.seriesVisibles());
    MostrarDatos();
    PageControl1->setCurrentIndex(0);
}

void TfmDepartamentos::MostrarDatos()
{
    const catalogos::DatosDepartamento &d = m_logica.datos;
    EditNombre->setText(d.NOMBRE);
    EditMail->setText(d.MAIL);
    EditClave->setText(d.CLAVE);
    // Any value other than "N", an empty one included, shows as active.
    cbActivo->setChecked(d.ACTIVO != QStringLiteral("N"));
    // findText returns -1 for a name not listed, and std::max turns that into 0, the blank entry.
    cbAlmacen->setCurrentIndex(std::max(0, cbAlmacen->findText(m_logica.nombreAlmacen())));
    EditSerieReq->setText(d.SERIE_REQ);
    EditSerieCot->setText(d.SERIE_COT);
    // An unset consecutive shows as an empty edit, and LeerDatos turns an empty edit back into no
    // value.
    EditConsecReq->setText(d.CONSEC_REQ ? QString::number(*d.CONSEC_REQ) : QString());
    EditConsecCot->setText(d.CONSEC_COT ? QString::number(*d.CONSEC_COT) : QString());
    MostrarPresupuesto();
    HabilitarEdicion();
}

void TfmDepartamentos::MostrarPresupuesto()
{
    const catalogos::PresupuestoDepartamento &p = m_logica.presupuesto();
    EditEjercicio->setText(QString::number(p.EJERCICIO));
    for (int mes = 0; mes < 12; ++mes) {
        QLineEdit *edit = EditPpto[static_cast<size_t>(mes)];
        // Skips the edit that has the focus, so a month being typed is not overwritten when the
        // budget is shown again.
        if (!edit->hasFocus())
            edit->setText(textoImporteMes(p.PPTO[static_cast<size_t>(mes)]));
    }
}

void TfmDepartamentos::HabilitarEdicion()
{
    // Three separate permissions: the general fields, the budget (month edits, year edit and
    // arrows) and the "Actualizar" button.
    const bool editable = m_logica.editable();
    for (QWidget *w :
         std::initializer_list<QWidget *>{EditNombre, EditMail, EditClave, cbActivo, cbAlmacen,
                                          EditSerieReq, EditConsecReq, EditSerieCot, EditConsecCot})
        w->setEnabled(editable);
    const bool presupuesto = m_logica.presupuestoEditable();
    for (QLineEdit *edit : EditPpto)
        edit->setReadOnly(!presupuesto);
    EditEjercicio->setReadOnly(!presupuesto);
    btnEjercicioAnterior->setEnabled(presupuesto);
    btnEjercicioSiguiente->setEnabled(presupuesto);
    tbActualizar->setEnabled(m_logica.actualizarHabilitado());
}

void TfmDepartamentos::LeerDatos()
{
    // A department that cannot be edited keeps its stored values, since its disabled widgets are
    // never copied back.
    if (!m_logica.editable())
        return;
    catalogos::DatosDepartamento &d = m_logica.datos;
    d.NOMBRE = EditNombre->text();
    d.MAIL = EditMail->text();
    d.CLAVE = EditClave->text();
    d.ACTIVO = cbActivo->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    d.SERIE_REQ = EditSerieReq->text();
    d.SERIE_COT = EditSerieCot->text();
    // Read as every number edit reads ("1,500" too); the edit keeps it to nine digits.
    const auto consecutivo = [](const QLineEdit *edit) -> std::optional<int> {
        Decimal valor;
        if (edit->text().trimmed().isEmpty() || !formats::parseNumber(edit->text(), &valor))
            return std::nullopt;
        return static_cast<int>(valor.toInt64());
    };
    d.CONSEC_REQ = consecutivo(EditConsecReq);
    d.CONSEC_COT = consecutivo(EditConsecCot);
}

void TfmDepartamentos::tbActualizarClick()
{
    // The widgets are read first so Actualizar works on what is on screen. Afterwards only the
    // budget and the permissions are shown again, not the general fields.
    LeerDatos();
    m_logica.Actualizar();
    MostrarPresupuesto();
    HabilitarEdicion();
}

bool TfmDepartamentos::PresupuestoCapturado()
{
    // Each message is built from the label: "Enero:" loses its colon and is lowercased, giving "El
    // presupuesto de enero".
    std::vector<CampoNumero> meses;
    for (int mes = 0; mes < 12; ++mes)
        meses.push_back({EditPpto[static_cast<size_t>(mes)],
                         QStringLiteral("El presupuesto de ") +
                             etiquetasMeses().at(mes).chopped(1).toLower()});
    return numerosCapturados(meses);
}

void TfmDepartamentos::tbGuardarClick()
{
    // The consecutives are checked only when the general data is editable, because LeerDatos
    // ignores them otherwise. Every failed step returns and leaves the dialog open.
    if (m_logica.editable() &&
        !numerosCapturados({{EditConsecReq, QStringLiteral("El consecutivo de requisiciones")},
                            {EditConsecCot, QStringLiteral("El consecutivo de cotizaciones")}}))
        return;
    if (!PresupuestoCapturado())
        return;
    LeerDatos();
    // Pending grid edits are posted after LeerDatos and before Guardar, so the save sees both the
    // fields and the grids.
    if (!dbgArticulos->postPendiente() || !dbgLineas->postPendiente())
        return;
    // The warehouse goes by its shown name, not by the id stored in the combo.
    if (m_logica.Guardar(cbAlmacen->currentText()))
        accept();
}

void TfmDepartamentos::tbEliminarClick()
{
    // Eliminar runs only after entregarEdiciones succeeds, and the dialog closes only if it
    // reports success.
    if (entregarEdiciones(this) && m_logica.Eliminar())
        accept();
}

void TfmDepartamentos::tbSalirClick()
{
    // reject ends in done, which closes the logic and emits the refresh signal as accept does.
    reject();
}

void TfmDepartamentos::btnEjercicioSiguienteClick()
{
    // An invalid month blocks the move to the next year, so the text stays on screen for the user
    // to correct.
    if (!PresupuestoCapturado())
        return;
    m_logica.EjercicioSiguiente();
    MostrarPresupuesto();
}

void TfmDepartamentos::btnEjercicioAnteriorClick()
{
    if (!PresupuestoCapturado())
        return;
    m_logica.EjercicioAnterior();
    MostrarPresupuesto();
}

void TfmDepartamentos::ValidarEjercicio()
{
    // With an invalid month, the year text goes back to the year the logic holds, undoing the
    // typed one.
    if (!PresupuestoCapturado()) {
        EditEjercicio->setText(QString::number(m_logica.presupuesto().EJERCICIO));
        return;
    }
    // The logic's answer replaces the typed year, so the edit shows the year actually loaded.
    EditEjercicio->setText(m_logica.ValidarEjercicio(EditEjercicio->text()));
    MostrarPresupuesto();
}

void TfmDepartamentos::TabConsultarShow()
{
    // The consultation year starts at the server date's year, and the figures start at "0.00".
    EditEjercicioConsulta->setText(QString::number(m_logica.fechaServidor().year()));
    mDepartamento->setPlainText(m_logica.datos.NOMBRE);
    for (QLineEdit *edit : {EditEjercido, EditPresupuesto, EditVariacion})
        edit->setText(QStringLiteral("0.00"));
    // The figures come from the budget engine's procedure; a database without it cannot
    // answer, so the tab says so instead of failing on "Mostrar".
    const bool disponible = m_logica.consultaDisponible();
    // With no consultation available, "Mostrar" is disabled and the label explains why.
    btnMostrar->setEnabled(disponible);
    lblConsultaNoDisponible->setVisible(!disponible);
    lblConsultaNoDisponible->setText(
        disponible ? QString()
                   : QStringLiteral(
                         "La consulta de presupuesto no está disponible en esta base de datos."));
}

void TfmDepartamentos::btnMostrarClick()
{
    // The logic's months run 1 to 12, so combo index 0 becomes 1. A missing result leaves the
    // previous figures.
    const auto consulta =
        m_logica.Mostrar(cbMes->currentIndex() + 1, EditEjercicioConsulta->text());
    if (!consulta)
        return;
    EditEjercido->setText(consulta->ejercido);
    EditPresupuesto->setText(consulta->presupuesto);
    EditVariacion->setText(consulta->variacion);
}

void TfmDepartamentos::done(int result)
{
    // Order: close the logic, emit the department name for the module window to select, then turn
    // automatic close back on before the base class ends the dialog.
    m_logica.Cerrar();
    Q_EMIT refrescarDepartamentos(m_logica.NombreDepartamento);
    Form1().HabilitarCierreAut(true);
    QDialog::done(result);
}

} // namespace rq

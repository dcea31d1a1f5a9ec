/*
 * Builds the window that imports budget accounts from a workbook with ImportarCuentasCO on
 * trTrans, a transaction of the module's database that the window owns. The user picks a file,
 * starts the process and reads the returned report lines in mErrores. Closing the window rolls
 * back whatever trTrans still holds active.
 */
#include "budget/cuentaslineas/ui/TfmImpCuentasCO.h"

#include "budget/cuentaslineas/ImportacionCuentasCO.h"
#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::presupuesto::cuentaslineas {

TfmImpCuentasCO::TfmImpCuentasCO(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , trTrans(modulo.IBDatabase1)
{
    setObjectName(QStringLiteral("fmImpCuentasCO"));
    setWindowTitle(QStringLiteral("Importación de Cuentas Contables"));
    auto *layout = new QVBoxLayout(this);

    auto *grupo = new QGroupBox(QStringLiteral("Importación de Cuentas Contables"));
    auto *enGrupo = new QVBoxLayout(grupo);
    enGrupo->addWidget(new QLabel(QStringLiteral("Seleccione el archivo a importar:")));
    auto *archivo = new QHBoxLayout;
    ePath2 = new QLineEdit;
    ePath2->setObjectName(QStringLiteral("ePath2"));
    archivo->addWidget(ePath2, 1);
    Button1 = new QPushButton(QStringLiteral("..."));
    archivo->addWidget(Button1);
    Button2 = new QPushButton(QStringLiteral("Iniciar proceso"));
    archivo->addWidget(Button2);
    enGrupo->addLayout(archivo);
    mLayout = new QPlainTextEdit(kLayoutCuentasCO.join(u'\n'));
    mLayout->setReadOnly(true);
    enGrupo->addWidget(mLayout);
    layout->addWidget(grupo);

    layout->addWidget(new QLabel(QStringLiteral("Reporte del proceso:")));
    mErrores = new QPlainTextEdit;
    mErrores->setObjectName(QStringLiteral("mErrores"));
    mErrores->setReadOnly(true);
    layout->addWidget(mErrores, 1);
    Button11 = new QPushButton(QStringLiteral("Limpiar"));
    layout->addLayout(filaBotones({Button11}));

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    resize(640, 560);
}

TfmImpCuentasCO::~TfmImpCuentasCO() = default;

void TfmImpCuentasCO::FormShow()
{
    mErrores->clear();
    ePath2->setFocus();
}

// The rollback runs only while trTrans is active. A DbError from it is reported through
// avisarError and does not stop the window from closing.
void TfmImpCuentasCO::FormClose()
{
    try {
        if (trTrans.active())
            trTrans.rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
}

void TfmImpCuentasCO::Button1Click()
{
    const QString archivo =
        dialogs().openFile(QStringLiteral("Abrir"), programFolder(),
                           QStringLiteral("Archivos de Excel (*.xls *.xlsx);;Todos los archivos (*)"));
    // Cancelling the dialog leaves ePath2 unchanged and shows no message.
    if (!archivo.isEmpty())
        ePath2->setText(archivo);
}

void TfmImpCuentasCO::Button2Click()
{
    // The report is cleared first, so it only ever shows the lines of this run.
    mErrores->clear();
    QStringList reporte;
    {
        const std::unique_ptr<Progress> progreso =
            dialogs().progress(QStringLiteral("Importación de Cuentas Contables"), 0);
        WaitCursor espera;
        reporte = ImportarCuentasCO(trTrans, ePath2->text().trimmed(), progreso.get());
    }
    for (const QString &linea : reporte)
        mErrores->appendPlainText(linea);
}

void TfmImpCuentasCO::Button11Click()
{
    // "Limpiar" clears only the report; the path and trTrans are left as they are.
    mErrores->clear();
}

} // namespace rq::presupuesto::cuentaslineas

#pragma once

#include "common/ui/VentanaModulo.h"
#include "db/Transaction.h"
#include "purchasing/cubo/Cubo.h"

class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace rq {

class Modulo;

// "Consulta de Información": a pivot over the document lines of a period. The fields are the
// query's columns (dates also by year, month and day); the user puts them on the rows, the
// columns and the data, and keeps such a layout in a file of EsquemasReq/EsquemasCot under the
// report folder. Read only, in a transaction of its own while it is shown.
class TfmCubo : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmCubo(Modulo &modulo, QWidget *parent = nullptr);

    // Set before the window is shown.
    cubo::TipoCubo TipoCubo = cubo::TipoCubo::Requisiciones;
    QDate FechaIni;
    QDate FechaFin;
    // The wait cursor the opener set, ended once the cube is loaded.
    bool EsperaAlAbrir = false;

    void FormShow() override;
    void FormClose() override;

    enum class Zona { Filas, Columnas, Datos };
    // The field chosen in the field list goes to a zone; a double click takes it out again.
    void Agregar(Zona zona);
    void Quitar(Zona zona, int fila);
    // The layout dialog; false when nothing was loaded.
    bool AbrirEsquema();
    bool CargarEsquema(const QString &archivo);
    void GuardarEsquema();
    void ExportarExcel();

    cubo::EsquemaCubo esquema() const;
    void setEsquema(const cubo::EsquemaCubo &esquema);
    const cubo::DatosCubo &datos() const { return m_datos; }
    // The folder the layout dialog starts in.
    QString carpetaEsquemas() const;

    QTabWidget *pcCubo;
    QToolBar *tbCubo;
    QListWidget *lbCampos;
    QListWidget *lbFilas;
    QListWidget *lbColumnas;
    QListWidget *lbDatos;
    QTableWidget *grdCubo;
    QPushButton *btnSalir;

private:
    QListWidget *lista(Zona zona) const;
    void llenarCampos();
    void Recalcular();

    Modulo &m_modulo;
    Transaction m_tr;
    cubo::DatosCubo m_datos;
    QString m_ruta;
};

} // namespace rq

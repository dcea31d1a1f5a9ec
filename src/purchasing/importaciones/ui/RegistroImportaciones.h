#pragma once

#include <QObject>

namespace rq {

class TfmImpDetReq;
class TfmImpPartidas;
class TfmLogErrorExcel;
class TfmRequisiciones;
class TfrDetalleRequisicion;
class VentanaRequisiciones;
struct ContextoModulo;

// The two imports of the requisition window's lines: `ImportarPartidasExcel` (a workbook, with
// the log of the rows skipped) and the copy of another requisition's lines. Both insert into
// the window's transaction, so the lines stay only when the requisition is saved. Lives as a
// child of the line grid.
class ImportacionesRequisicion : public QObject
{
    Q_OBJECT
public:
    ImportacionesRequisicion(TfmRequisiciones &ventana, TfrDetalleRequisicion &marco);

    TfmImpPartidas *fmImpPartidas;
    TfmLogErrorExcel *fmLogErrorExcel;
    TfmImpDetReq *fmImpDetReq;

    // "Importar detalle desde excel" and "Importar detalle de requisición", while the lines can
    // be edited.
    void ImportarPartidasExcel();
    void ImportarDetalleRequisicion();

private:
    // Posts a pending line first: the lines are read again afterwards.
    bool prepararLineas();
    bool reabrirLineas();

    TfmRequisiciones &m_ventana;
    TfrDetalleRequisicion &m_marco;
};

// Gives every requisition window the imports.
void registrarImportaciones(ContextoModulo &contexto, VentanaRequisiciones &requisiciones);

} // namespace rq

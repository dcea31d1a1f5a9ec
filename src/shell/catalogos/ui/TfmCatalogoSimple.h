#pragma once

#include "shell/catalogos/CatalogoSimple.h"

#include "common/ui/Barra.h"

#include <QDialog>

namespace rq {

namespace catalogos {
class RejillaEditable;
}

// The window of a small catalogue (priorities, document classifications, line
// classifications): one grid and the tool buttons "Guardar", "Actualizar", "Eliminar" and
// "Salir". Opened modally with no arguments.
class TfmCatalogoSimple : public QDialog, public catalogos::BarraCatalogo
{
    Q_OBJECT
public:
    TfmCatalogoSimple(const catalogos::DefinicionCatalogo &definicion, const QString &caption,
                      QWidget *parent = nullptr);

    catalogos::CatalogoSimple &catalogo() { return m_catalogo; }

    catalogos::RejillaEditable *rejilla;

    // Handlers, public so that tests drive them as the user would.
    void FormShow();
    void tbActualizarClick();
    void tbEliminarClick();
    void tbGuardarClick();
    void tbSalirClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    catalogos::CatalogoSimple m_catalogo;
};

// Priorities ("Prioridades"); its grid is `dbgPrioridades`.
class TfmPrioridades : public TfmCatalogoSimple
{
    Q_OBJECT
public:
    explicit TfmPrioridades(QWidget *parent = nullptr);
};

// Document classifications ("Clasificación de documentos"); grid `dbgClasif`.
class TfmClasif1 : public TfmCatalogoSimple
{
    Q_OBJECT
public:
    explicit TfmClasif1(QWidget *parent = nullptr);
};

// Line classifications ("Clasificación de detalle de documento "); grid `dbgClasif`.
class TfmClasif2Det : public TfmCatalogoSimple
{
    Q_OBJECT
public:
    explicit TfmClasif2Det(QWidget *parent = nullptr);
};

} // namespace rq

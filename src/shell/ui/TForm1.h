#pragma once

#include <QMainWindow>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolBox;
class QToolButton;
class QAction;
class QMenu;

namespace rq {

class Modulo;

// The module window: its menus, tool bar, outlook bar and status bar, the start-up of a
// company session, and the close paths. The shared state lives in `Modulo`.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(Modulo &modulo, QWidget *parent = nullptr);
    ~TForm1() override;

    // Runs the start-up of a company session. False when a check ended the program (the
    // caller quits).
    bool IniciarModulo();
    void MostrarPresupuestos(bool mostrar);
    void ConfigurarListas();

    // Menu and tool-bar actions by their captions, for tests and the integrator.
    QAction *accion(const QString &ruta) const;
    QToolBox *OutlookBar1() const { return m_outlook; }
    QListWidget *pagina(const QString &titulo) const;
    QString panel(int i) const;

Q_SIGNALS:
    // The program must end now (close path done, or a failed check).
    void terminar();

private:
    void construirMenu();
    void construirBarra();
    void construirOutlook();
    void elementoOutlook(QListWidgetItem *item);

    Modulo &m_modulo;
    QToolBox *m_outlook = nullptr;
    QLabel *m_panels[3] = {};
};

} // namespace rq

#pragma once

#include "engine/ActionRunner.h"
#include "shared/ProgressBar.h"
#include "tarnwick/state/ProgramState.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class Form1;
class LineControl;
class PictureBox;
class QAction;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;

/// The frame: a multiple-document area for the archive windows above the bottom panel
/// (progress bar, selection buttons, toolbar help text). While an archive window is active its
/// menus replace the frame's own File menu.
class MDIForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;

    /// Frame load: message tables, saved placement, child size, archive window 1, options in
    /// effect, recent-file menus.
    void load();

    /// Puts an archive window into the frame (not shown yet).
    QMdiSubWindow *addArchiveWindow(Form1 *window);
    /// The archive window of the active (current) child, or nullptr.
    Form1 *activeForm() const;

    /// True while the frame itself closes, so archive windows do not refuse.
    bool isClosing() const { return closing_; }

    /// A frame menu entry by name and index ("mnuNew", 0); index -1 for none.
    QAction *menuItem(const QString &name, int index = -1) const;
    /// The frame's own File menu.
    QMenu *fileMenu() const { return fileMenu_; }

    /// Window menu arrangements.
    void tileOneAboveOther();
    void tileSideBySide();
    void arrangeIcons();

    /// Select All and Select None (Command1, Command2).
    void selectAll();
    void selectNone();

    CProgressBar pBar;

    QMdiArea *mdiArea = nullptr;
    QWidget *Picture1 = nullptr; ///< the bottom panel
    PictureBox *pb = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Label1 = nullptr;
    LineControl *Line1 = nullptr;
    LineControl *Line2 = nullptr;
    LineControl *Line5 = nullptr;
    QLabel *Image1 = nullptr;
    /// Stops the running action; shown in place of the selection buttons while one runs.
    QPushButton *cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tileWindows(Qt::Orientation orientation);
    void keepInArea(QMdiSubWindow *sub);
    void buildPanel();
    void buildMenu();
    void layoutPanel();
    void subWindowActivated(QMdiSubWindow *window);
    void showMenusOf(Form1 *window);
    void runStarted();
    void runEnded();
    HeldInput duringRun(QObject *receiver, QEvent *event);

    QMenu *fileMenu_ = nullptr;
    QHash<QString, QAction *> items_;
    QPointer<Form1> activeForm_;
    bool closing_ = false;
    bool closeAfterRun_ = false;
    bool selectionShown_ = true; // the selection buttons' visibility before a run hid them
};

/// The program's frame, or nullptr before it exists.
MDIForm1 *mdiForm1();

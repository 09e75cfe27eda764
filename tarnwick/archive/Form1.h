#pragma once

#include "tarnwick/archive/ListingView.h"

#include <QHash>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class LineControl;
class QAction;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMdiSubWindow;
class QMenu;
class QTimer;
class ToolButton;

/// The archive window: the rows of one archive, its toolbar, column captions and status strip,
/// and the menu bar that the frame shows while the window is active. Controls are children named
/// as the controls; menu entries are reachable by name and index through menuItem().
class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    /// The design size of the client area.
    QSize sizeHint() const override;

    /// The slot number as decimal text.
    QString tag() const { return tag_; }
    void setTag(const QString &tag) { tag_ = tag; }

    /// True while the window shows no archive (its caption starts with "New Zip").
    bool showsNoArchive() const { return archivePath_.isEmpty(); }
    /// Full path of the archive the window shows; empty while it shows none.
    QString archivePath() const { return archivePath_; }
    /// Shows `path` as the window's archive, in the caption too; an empty path gives the
    /// empty caption "New Zip File: " and the slot. The rows are left as they are.
    void setArchivePath(const QString &path);

    /// The top-level menus, left to right, for the frame's menu bar.
    const QList<QMenu *> &menus() const { return menus_; }
    /// A menu entry by name and index ("mnuFileItem", 2); index -1 for entries without one.
    QAction *menuItem(const QString &name, int index = -1) const;
    /// A top-level menu ("mnuFile", "mnuAction", ...).
    QMenu *menu(const QString &name) const;

    /// Enables or disables the switchable tool buttons by the window's state, puts the matching
    /// resting face into each holder, and tells the frame's selection buttons through
    /// selectionButtonsEnabled.
    void ButtonEnable();
    /// Back to the empty state: "New Zip File: " caption, no rows, status strip as designed.
    void clearArchiveWindow();
    /// Enables or disables the six status labels.
    void setStatusEnabled(bool enabled);

    /// The size given when shown (twips, outer size of the window in the frame).
    void setChildSize(int widthTwips, int heightTwips);
    /// Shows the window in the frame (not modal) and makes it the active one.
    void showWindow();
    void bringToFront();
    /// The frame's sub-window holding this window.
    QMdiSubWindow *subWindow() const;

    /// Activate and deactivate, as the frame reports them.
    void activated();
    void deactivated();

    /// Removes the window without the close rules (the program is resetting its windows).
    void discard();

    /// mnuSortItem Click.
    void sortItemClicked(int index);

    /// One tick of the toolbar's pointer poll.
    void timerTick();
    /// Tool button i (1 to 8).
    ToolButton *toolButton(int i) const { return toolButtons_[i]; }
    /// The face a holder (ITB1, ITB4, ...) keeps for button i; empty for New and Open.
    QString holderFace(int i) const { return holders_[i]; }
    /// The bitmap of a named face.
    QPixmap face(const QString &name) const { return faces_.value(name); }
    int pressCancelled = 0;
    QPointer<QWidget> lastHoverWindow;

    // Controls, named as the form's controls.
    QWidget *Picture1 = nullptr;  ///< the toolbar
    ListingView *List1 = nullptr; ///< the rows, each carrying its entry's stored name
    QListWidget *List2 = nullptr; ///< copies extracted for viewing, removed on closing
    QWidget *pictStatusBar = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr,
           *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    QLabel *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr,
           *Label15 = nullptr, *Label17 = nullptr;
    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;

    /// A line of the window by name ("Line16", "MsgBoxLine" 0 as "MsgBoxLine_0", ...).
    LineControl *line(const QString &name) const;

    /// Where each field of a row starts, pixels: under its column caption.
    static std::vector<int> columnStops();

    /// The pop-up menu last shown by a right-button press, and its default entry.
    QMenu *lastPopup() const { return lastPopup_; }

signals:
    /// Emitted by ButtonEnable: whether the frame's selection buttons (Select All, Select None)
    /// apply to this window's state.
    void selectionButtonsEnabled(bool enabled);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildCaptions();
    void buildLists();
    void buildStatusBar();
    void buildMenus();
    void load();
    void layoutForSize();
    void unload();

    void updateFileMenu();
    void updateArchiveMenu(const QString &menuName);
    void fillWindowMenu();
    void windowMenuItemClicked(int index);
    void restoreOriginalOrder();
    /// Enter views the focused row, Delete deletes the selected ones, Ctrl+A selects all; true
    /// when the key was one of these.
    bool listKeyPressed(QKeyEvent *key);
    void selectAllRows();
    void popupItemClicked(int index);
    void popUp(const QString &menuName, const QString &defaultItem, int index, const QPoint &at);

    void toolMouseDown(int i, int button, int x, int y);
    void toolMouseMove(int i, int button, int x, int y);
    void toolMouseUp(int i, int button);
    void toolClick(int i);
    void setFace(int i, const QString &name);
    QString restingFace(int i) const;

    QString tag_;
    QString archivePath_;
    QList<QMenu *> menus_;
    QHash<QString, QAction *> items_;
    QHash<QString, LineControl *> lines_;
    QHash<QString, QPixmap> faces_;
    std::array<ToolButton *, 9> toolButtons_{};
    std::array<QString, 9> holders_;
    QList<QAction *> windowListActions_;
    QList<QAction *> popupItems_; ///< the list pop-up's own entries and their separator
    QPointer<QMenu> lastPopup_;
    bool unloaded_ = false;
};

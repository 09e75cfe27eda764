// The archive window's menus: building them, their states when opened, and the commands that
// belong to the window itself (windows, sort orders).
#include "tarnwick/archive/Form1.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "tarnwick/archive/ArchiveTexts.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/ListingModel.h"
#include "tarnwick/archive/ListingView.h"
#include "tarnwick/archive/MenuBuilder.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/RowList.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {
const QString fileItem = QStringLiteral("mnuFileItem");
const QString actionItem = QStringLiteral("mnuActionItem");
const QString viewItem = QStringLiteral("mnuViewItem");
const QString optionsItem = QStringLiteral("mnuOptionsItem");
const QString sortItem = QStringLiteral("mnuSortItem");
const QString windowItem = QStringLiteral("mnuWindowItem");
const QString helpItem = QStringLiteral("mnuHelpItem");
const QString popupItem = QStringLiteral("mnuPopupItem");
} // namespace

void Form1::buildMenus()
{
    // The builder files entries in items_, where menuItem() and the connection loop below look for
    // them, so an entry has to be added before either is used.
    MenuBuilder b(items_);
    // The order of these calls is the left-to-right order of menus_. The object name set here is
    // what menu() compares, and the menu's bar action carries the same name.
    auto topMenu = [this](const char *name, const QString &caption) {
        auto *menu = new QMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(menu->objectName());
        menus_.append(menu);
        return menu;
    };

    QMenu *file = topMenu("mnuFile", tr("&File"));
    b.add(file, "mnuFileItem", 0, tr("New &Window"));
    b.add(file, "mnuFileItem", 1, tr("&New Zip File"), QKeySequence(Qt::CTRL | Qt::Key_N));
    b.add(file, "mnuFileItem", 2, tr("&Open Zip File"), QKeySequence(Qt::CTRL | Qt::Key_O));
    b.add(file, "mnuFileItem", 3, tr("&Close Window"), QKeySequence(Qt::CTRL | Qt::Key_C));
    b.add(file, "mnuFileItem", 4, "-");
    b.add(file, "mnuFileItem", 5, tr("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    b.add(file, "mnuFileItem", 6, "-");
    b.add(file, "mnuFileItem", 7, tr("&Rename Zip File"));
    b.add(file, "mnuFileItem", 8, tr("&Delete Zip File"));
    b.add(file, "mnuFileItem", 9, "-");
    b.add(file, "mnuFileItem", 10, tr("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Index 0 is the separator and 1 to 4 are the entries. All five start hidden, so the visible
    // menu ends at Exit until they are shown.
    b.addHidden(file, "mnuRecentFile", 0, "-");
    for (int i = 1; i <= 4; ++i)
        b.addHidden(file, "mnuRecentFile", i, QStringLiteral("RecentFile%1").arg(i));

    QMenu *action = topMenu("mnuAction", tr("&Action"));
    b.add(action, "mnuActionItem", 0, tr("&Add To Zip File"));
    b.add(action, "mnuActionItem", 1, tr("&Extract From Zip File"));
    b.add(action, "mnuActionItem", 2, tr("&Delete From Zip File"));
    b.add(action, "mnuActionItem", 3, "-");
    b.add(action, "mnuActionItem", 4, tr("&Fix Corrupted Archive"));
    b.add(action, "mnuActionItem", 5, tr("&Test Archive Integrity"));
    b.addHidden(action, "mnuActionItem", 6, "-");
    b.add(action, "mnuActionItem", 7, tr("&Zip to EXE"));
    // Index -1 marks an entry that stands alone rather than in a numbered array; the handler below
    // passes the same -1 on to runCommand.
    b.add(action, "mnuConvert", -1, tr("&Convert"));

    QMenu *view = topMenu("mnuView", tr("&View"));
    b.add(view, "mnuViewItem", 0, tr("&View Selected File"));
    b.add(view, "mnuViewItem", 1, tr("Show &Path Information"));
    b.add(view, "mnuViewItem", 2, tr("View/Edit &Comment"));

    QMenu *options = topMenu("mnuOptions", tr("&Options"));
    b.add(options, "mnuOptionsItem", 0, tr("&Zip Options"));
    b.add(options, "mnuOptionsItem", 1, tr("&UnZip Options"));
    b.add(options, "mnuOptionsItem", 2, tr("&Preferences"));

    QMenu *sort = topMenu("mnuSort", tr("&Sort"));
    b.add(sort, "mnuSortItem", 0, tr("Sort By &Name"));
    b.add(sort, "mnuSortItem", 1, tr("Sort By &Size"));
    b.add(sort, "mnuSortItem", 2, tr("&Original Order"));
    // No action group links the three ticks. sortItemClicked() sets all of them on each click,
    // which keeps exactly one checked; the initial tick matches a list that has not been sorted
    // yet.
    for (int i = 0; i < 3; ++i)
        menuItem(sortItem, i)->setCheckable(true);
    menuItem(sortItem, 2)->setChecked(true);

    QMenu *window = topMenu("mnuWindow", tr("&Window"));
    b.add(window, "mnuWindowItem", 0, tr("&Cascade"));
    b.add(window, "mnuWindowItem", 1, tr("Tile &Vertically"));
    b.add(window, "mnuWindowItem", 2, tr("Tile &Horizontally"));
    b.add(window, "mnuWindowItem", 3, tr("&Arrange Icons"));

    QMenu *help = topMenu("mnuHelp", tr("&Help"));
    b.add(help, "mnuHelpItem", 0, tr("&Help Topics"));
    b.add(help, "mnuHelpItem", 1, tr("&Whats This?"));
    b.add(help, "mnuHelpItem", 2, tr("How to &Use Help"));
    b.add(help, "mnuHelpItem", 3, "-");
    b.add(help, "mnuHelpItem", 4, tr("&On-Line Support"));
    b.add(help, "mnuHelpItem", 5, "-");
    b.add(help, "mnuHelpItem", 6, tr("&About Tarnwick"));

    // The list's pop-up menu shows these above the View menu; they belong to no menu bar entry.
    const QString popupCaptions[] = {ArchiveText::popupView(), ArchiveText::popupExtract(),
                                     ArchiveText::popupDelete(), ArchiveText::popupSelectAll()};
    // These four are owned by the window and inserted into items_ by hand, so the loop below
    // connects them like any other entry. popUp() lends them to the View menu for as long as the
    // pop-up is open.
    for (int i = 0; i < 4; ++i) {
        auto *item = new QAction(popupCaptions[i], this);
        item->setObjectName(MenuBuilder::keyOf(popupItem, i));
        items_.insert(item->objectName(), item);
        popupItems_.append(item);
    }
    // The separator goes into popupItems_ only. It has no key and no handler, but it must be last
    // so that it divides the pop-up's own entries from those of the View menu.
    popupItems_.append(new QAction(this));
    popupItems_.last()->setSeparator(true);

    // Each array has one handler that receives the element's index. Entries whose behaviour
    // belongs to other subsystems go to the command table, where those register it.
    for (QAction *item : std::as_const(items_)) {
        if (item->isSeparator())
            continue;
        // The object name is taken apart again at its last underscore: "mnuSortItem_2" gives the
        // name "mnuSortItem" and index 2, while a key without an underscore, such as "mnuConvert",
        // keeps its whole name and gets -1.
        const QString key = item->objectName();
        const int cut = key.lastIndexOf(QLatin1Char('_'));
        const QString name = cut < 0 ? key : key.left(cut);
        const int index = cut < 0 ? -1 : key.mid(cut + 1).toInt();
        // Name and index are captured by value because the loop's locals are gone when the entry
        // is clicked. The order of the tests matters: File entries 0, 3 and 10 are handled here,
        // and the other File entries fall through to runCommand.
        connect(item, &QAction::triggered, this, [this, name, index] {
            if (name == sortItem)
                sortItemClicked(index);
            else if (name == windowItem)
                windowMenuItemClicked(index);
            else if (name == fileItem && index == 0)
                newArchiveWindow()->ButtonEnable();
            else if (name == fileItem && index == 3)
                subWindow() ? subWindow()->close() : close();
            else if (name == fileItem && index == 10)
                mdiForm1()->close();
            else if (name == popupItem)
                popupItemClicked(index);
            else
                runCommand(*this, name, index);
        });
    }

    // Enabled states and the window list are worked out each time a menu is about to open, so code
    // that changes the rows or windows need not update the menus itself.
    connect(file, &QMenu::aboutToShow, this, &Form1::updateFileMenu);
    for (const char *name : {"mnuAction", "mnuView", "mnuSort"}) {
        const QString menuName = QString::fromLatin1(name);
        connect(menu(menuName), &QMenu::aboutToShow, this,
                [this, menuName] { updateArchiveMenu(menuName); });
    }
    connect(window, &QMenu::aboutToShow, this, &Form1::fillWindowMenu);
}

QAction *Form1::menuItem(const QString &name, int index) const
{
    // An unknown name or index gives a null pointer, the default value of the hash.
    return items_.value(MenuBuilder::keyOf(name, index));
}

QMenu *Form1::menu(const QString &name) const
{
    for (QMenu *m : menus_) {
        if (m->objectName() == name)
            return m;
    }
    return nullptr;
}

void Form1::updateFileMenu()
{
    const bool rows = List1->count() > 0;
    // Close Window needs a second open window: with one window the entry is disabled, with two it
    // is enabled. Print, Rename and Delete depend on the rows of this window instead.
    menuItem(fileItem, 3)->setEnabled(openWindowCount() >= 2);
    for (int i : {5, 7, 8})
        menuItem(fileItem, i)->setEnabled(rows);
}

void Form1::updateArchiveMenu(const QString &menuName)
{
    const bool rows = List1->count() > 0;
    // Reads the menu's current actions, not a fixed list. When popUp() has put the pop-up entries
    // into the View menu, they are therefore enabled or disabled here along with its own.
    for (QAction *item : menu(menuName)->actions()) {
        if (!item->isSeparator())
            item->setEnabled(rows);
    }
}

void Form1::fillWindowMenu()
{
    QMenu *window = menu(QStringLiteral("mnuWindow"));
    // The list is rebuilt at each opening. The separator is in windowListActions_ too, so it goes
    // with the old entries and does not pile up above the new ones.
    for (QAction *old : std::as_const(windowListActions_)) {
        window->removeAction(old);
        delete old;
    }
    // Cleared before the early returns below, because the pointers have just been deleted and the
    // next opening would otherwise delete them again.
    windowListActions_.clear();
    MDIForm1 *frame = mdiForm1();
    if (!frame)
        return;
    const QList<QMdiSubWindow *> windows = frame->mdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    windowListActions_.append(window->addSeparator());
    int number = 0;
    for (QMdiSubWindow *sub : windows) {
        QWidget *child = sub->widget();
        if (!child)
            continue;
        // The number rises only for sub-windows that hold a widget, so the list has no gaps; the
        // first entry reads "1" and the title, with 1 as its access key. The title is filled in
        // last, so a percent sign in it is not taken for a place marker.
        QAction *entry =
            window->addAction(QStringLiteral("&%1 %2").arg(++number).arg(child->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(sub == frame->mdiArea->currentSubWindow());
        // The sub-window may be closed before its entry is chosen. The guarded pointer is then
        // null and the click does nothing.
        QPointer<QMdiSubWindow> target(sub);
        connect(entry, &QAction::triggered, frame, [frame, target] {
            if (target)
                frame->mdiArea->setActiveSubWindow(target);
        });
        windowListActions_.append(entry);
    }
}

void Form1::windowMenuItemClicked(int index)
{
    MDIForm1 *frame = mdiForm1();
    if (!frame)
        return;
    switch (index) {
    case 0:
        frame->mdiArea->cascadeSubWindows();
        break;
    case 1:
        frame->tileOneAboveOther();
        break;
    case 2:
        frame->tileSideBySide();
        break;
    case 3:
        frame->arrangeIcons();
        break;
    default:
        break;
    }
}

void Form1::sortItemClicked(int index)
{
    // Also undoes the toggle that a click makes on a checkable entry: choosing the current order
    // again leaves it ticked.
    for (int i = 0; i < 3; ++i)
        menuItem(sortItem, i)->setChecked(i == index);
    switch (index) {
    case 0:
    case 1:
        setApplicationPointer(Pointer::Hourglass);
        // Only indexes 0 and 1 reach this line, so anything that is not Name is Size.
        List1->listing()->sortRows(index == 0 ? RowOrder::Name : RowOrder::Size);
        setApplicationPointer(Pointer::Default);
        break;
    case 2:
        restoreOriginalOrder();
        break;
    default:
        break;
    }
}

// The earlier order is not remembered anywhere in the window. It comes back by reading the archive
// again and giving the list a fresh entry table, which replaces the sorted rows.
void Form1::restoreOriginalOrder()
{
    using namespace Unzip;
    setWindowPointer(this, Pointer::Hourglass);
    // The control is shared, so settings left by an earlier operation are reset first. The path
    // has to be set before the Count action that reads the archive.
    resetUnzipControl();
    UnzipControl &duz = unzipControl();
    duz.set(ArchivePath, archivePath());
    duz.set(Action, Count);
    // On failure the rows stay as they are. The path for the message is read from the control
    // before it is cleared there, and the window's own pointer is restored on this way out as
    // well.
    if (duz.get(ResultCode).toInt() != 0) {
        msgBox(captionForPath(duz.get(ArchivePath).toString()) + ArchiveText::notValidZip(),
               MsgBox::Exclamation);
        duz.set(ArchivePath, QString());
        setWindowPointer(this, Pointer::Default);
        return;
    }
    List1->listing()->setTable(duz.entryTable());
    setWindowPointer(this, Pointer::Default);
}

// The first three entries run the same commands as their View and Action menu counterparts, so a
// change to those commands applies here too. Select All has no entry in those menus and is handled
// by the window itself.
void Form1::popupItemClicked(int index)
{
    switch (index) {
    case 0:
        runCommand(*this, viewItem, 0);
        break;
    case 1:
        runCommand(*this, actionItem, 1);
        break;
    case 2:
        runCommand(*this, actionItem, 2);
        break;
    case 3:
        selectAllRows();
        break;
    default:
        break;
    }
}

void Form1::popUp(const QString &menuName, const QString &defaultItem, int index, const QPoint &at)
{
    // This is the same QMenu object that the menu bar opens, not a copy, so whatever is changed
    // for the pop-up has to be taken back when it closes. menuName must be one of the names given
    // in buildMenus().
    QMenu *popup = menu(menuName);
    popup->setDefaultAction(menuItem(defaultItem, index));
    const bool listPopup = menuName == QLatin1String("mnuView");
    // Inserted before the menu's first action, which puts them on top. This has to happen before
    // popup() below, whose aboutToShow signal sets the enabled states of all entries then in the
    // menu.
    if (listPopup)
        popup->insertActions(popup->actions().value(0), popupItems_);
    // The default entry and the list's own entries are only in this pop-up, not in the menu
    // opened from the bar. They leave after the hide, when a chosen entry has been triggered.
    connect(
        popup, &QMenu::aboutToHide, popup,
        [this, popup, listPopup] {
            popup->setDefaultAction(nullptr);
            if (listPopup) {
                QMetaObject::invokeMethod(
                    popup,
                    [this, popup] {
                        for (QAction *item : std::as_const(popupItems_))
                            popup->removeAction(item);
                    },
                    Qt::QueuedConnection);
            }
        },
        Qt::SingleShotConnection);
    lastPopup_ = popup;
    // popup() returns at once instead of waiting for a choice, which is why the cleanup hangs on
    // the hide signal and does not simply follow this call.
    popup->popup(at);
}

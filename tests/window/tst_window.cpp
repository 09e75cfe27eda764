// The frame and its archive windows: menus, slots, close and resize rules, selection, the
// toolbar's pointer poll and presses.
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "WindowRows.h"
#include "ZipFixture.h"

#include "shared/Settings.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ToolButton.h"
#include "tarnwick/archive/ToolbarTable.h"
#include "tarnwick/forms/LineControl.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/state/ProgramState.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
QStringList captions(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions) {
        if (a->isVisible())
            out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

// What is wrong with the window's layout, or an empty text: the toolbar at the top, the list
// below the column captions, the status strip docked under the list, all inside the window.
QString layoutFault(const Form1 *w)
{
    const QRect inside = w->rect();
    const QRect toolbar = w->Picture1->geometry();
    const QRect list = w->List1->geometry();
    const QRect strip = w->pictStatusBar->geometry();
    const QString where = QStringLiteral(" (window %1x%2, toolbar %3,%4 %5x%6, list %7,%8 %9x%10, "
                                         "strip %11,%12 %13x%14)")
                              .arg(w->width())
                              .arg(w->height())
                              .arg(toolbar.x())
                              .arg(toolbar.y())
                              .arg(toolbar.width())
                              .arg(toolbar.height())
                              .arg(list.x())
                              .arg(list.y())
                              .arg(list.width())
                              .arg(list.height())
                              .arg(strip.x())
                              .arg(strip.y())
                              .arg(strip.width())
                              .arg(strip.height());
    if (strip.height() != 23 || strip.bottom() != inside.bottom() || strip.left() != 0 ||
        strip.width() != w->width())
        return "status strip not docked to the bottom" + where;
    if (toolbar.top() != 2 || toolbar.width() != w->width())
        return "toolbar not across the top" + where;
    // Too short a window has no room for rows; the strip then covers the captions, as designed.
    const bool roomForRows = w->height() * 15 >= 1660;
    if (roomForRows && (list.top() != 88 || list.bottom() + 1 != strip.top()))
        return "list not between the captions and the status strip" + where;
    if (!roomForRows && list.height() != 0)
        return "rows in a window without room for them" + where;
    if (list.width() != w->width())
        return "list narrower than the window" + where;
    if (strip.top() <= toolbar.bottom())
        return "status strip over the toolbar" + where;
    for (const char *edge : {"Line19", "Line20", "Line3", "Line21"}) {
        if (w->line(edge)->geometry().right() < inside.right())
            return QStringLiteral("toolbar edge %1 short of the right side").arg(edge) + where;
    }
    return {};
}

QPoint centreOf(const QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               const QPoint &at)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}
// Stands in for commands other subsystems register: records which one ran, and on which window.
class CommandRecorder
{
public:
    explicit CommandRecorder(const QList<QPair<QString, int>> &commands) : commands_(commands)
    {
        for (const auto &[name, index] : commands_) {
            const QString key = name + '_' + QString::number(index);
            setCommandHandler(name, index, [this, key](Form1 &window, int) {
                ran.append(key);
                windows.append(&window);
            });
        }
    }
    ~CommandRecorder()
    {
        for (const auto &[name, index] : commands_)
            setCommandHandler(name, index, nullptr);
    }
    QStringList ran;
    QList<Form1 *> windows;

private:
    QList<QPair<QString, int>> commands_;
};

const QList<QPair<QString, int>> listCommands = {
    {"List1DblClick", 0}, {"mnuViewItem", 0}, {"mnuActionItem", 1}, {"mnuActionItem", 2}};

void fillList(Form1 *w, int rows)
{
    QStringList names;
    for (int i = 0; i < rows; ++i)
        names.append(QStringLiteral("row%1").arg(i));
    showEntries(w, names);
}
} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frameMenuWithoutArchiveWindow();
    void archiveMenus_data();
    void archiveMenus();
    void conversionPreference_data();
    void conversionPreference();
    void activeWindowMenusReplaceFrames();
    void windowMenuListsAndTiles();

    void slotsAreReused();
    void onlyWindowRefusesClose();
    void closeWindowKeyInList();
    void resizeLimits();
    void layoutAfterStart_data();
    void layoutAfterStart();
    void menuStatesFollowRows();
    void buttonEnableAndSelection();
    void emptyStatusTextsReadable();
    void reuseRuleFindsShownArchive();
    void unloadDeletesViewedFiles();
    void popUpMenus();
    void listKeys_data();
    void listKeys();
    void listPopUpEntries_data();
    void listPopUpEntries();

    void hoverFacesAndHelp();
    void hoverHelpWhole();
    void newWindowsInsideTheFrame();
    void pressAndClick();
    void commentOnArchiveWithoutEntries();

private:
    Form1 *window(int slot) { return archiveWindows[slot]; }
    QString makeArchive(const QString &name);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;
};

void TestWindow::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    frame = new MDIForm1;
    frame->resize(1000, 700);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
}

void TestWindow::cleanup()
{
    delete frame;
    frame = nullptr;
    responder.reset();
    dir.reset();
    home.reset();
}

QString TestWindow::makeArchive(const QString &name)
{
    const QString path = dir->filePath(name);
    if (!ZipFixture::write(path, {{"a.txt", "alpha"}, {"b/c.txt", QByteArray(500, 'c')}}))
        return {};
    return path;
}

void TestWindow::frameMenuWithoutArchiveWindow()
{
    QCOMPARE(captions(frame->menuBar()->actions()), QStringList{"&File"});
    QCOMPARE(captions(frame->fileMenu()->actions()), (QStringList{"New &Window", "-", "E&xit"}));
    QVERIFY(frame->menuItem("mnuNew", 1)->isSeparator());
    for (int i = 0; i <= 4; ++i)
        QVERIFY(!frame->menuItem("mnuRecentFile", i)->isVisible());
    QCOMPARE(frame->menuItem("mnuRecentFile", 3)->text(), "RecentFile3");

    frame->load();
    QCOMPARE(captions(frame->menuBar()->actions()),
             (QStringList{"&File", "&Action", "&View", "&Options", "&Sort", "&Window", "&Help"}));
    QCOMPARE(window(1)->windowTitle(), "New Zip File: 1");
    // New Window from the frame's own menu adds a window in the next slot.
    frame->menuItem("mnuNew", 0)->trigger();
    QCOMPARE(upperSlot(), 2);
    QCOMPARE(window(2)->windowTitle(), "New Zip File: 2");
}

void TestWindow::archiveMenus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("visible");
    const QKeySequence none;
    auto row = [&](const char *menu, const char *name, int index, const char *caption,
                   QKeySequence shortcut = {}, bool visible = true) {
        QTest::addRow("%s %d", name, index)
            << QString(menu) << QString(name) << index << QString(caption) << shortcut << visible;
    };
    row("mnuFile", "mnuFileItem", 0, "New &Window");
    row("mnuFile", "mnuFileItem", 1, "&New Zip File", QKeySequence("Ctrl+N"));
    row("mnuFile", "mnuFileItem", 2, "&Open Zip File", QKeySequence("Ctrl+O"));
    row("mnuFile", "mnuFileItem", 3, "&Close Window", QKeySequence("Ctrl+C"));
    row("mnuFile", "mnuFileItem", 4, "");
    row("mnuFile", "mnuFileItem", 5, "&Print", QKeySequence("Ctrl+P"));
    row("mnuFile", "mnuFileItem", 7, "&Rename Zip File");
    row("mnuFile", "mnuFileItem", 8, "&Delete Zip File");
    row("mnuFile", "mnuFileItem", 10, "E&xit", QKeySequence("Ctrl+Q"));
    row("mnuFile", "mnuRecentFile", 0, "", none, false);
    row("mnuFile", "mnuRecentFile", 1, "RecentFile1", none, false);
    row("mnuFile", "mnuRecentFile", 4, "RecentFile4", none, false);
    row("mnuAction", "mnuActionItem", 0, "&Add To Zip File");
    row("mnuAction", "mnuActionItem", 1, "&Extract From Zip File");
    row("mnuAction", "mnuActionItem", 2, "&Delete From Zip File");
    row("mnuAction", "mnuActionItem", 4, "&Fix Corrupted Archive");
    row("mnuAction", "mnuActionItem", 5, "&Test Archive Integrity");
    row("mnuAction", "mnuActionItem", 6, "", none, false);
    row("mnuAction", "mnuActionItem", 7, "&Zip to EXE");
    row("mnuView", "mnuViewItem", 0, "&View Selected File");
    row("mnuView", "mnuViewItem", 1, "Show &Path Information");
    row("mnuView", "mnuViewItem", 2, "View/Edit &Comment");
    row("mnuOptions", "mnuOptionsItem", 0, "&Zip Options");
    row("mnuOptions", "mnuOptionsItem", 1, "&UnZip Options");
    row("mnuOptions", "mnuOptionsItem", 2, "&Preferences");
    row("mnuSort", "mnuSortItem", 0, "Sort By &Name");
    row("mnuSort", "mnuSortItem", 1, "Sort By &Size");
    row("mnuSort", "mnuSortItem", 2, "&Original Order");
    row("mnuWindow", "mnuWindowItem", 0, "&Cascade");
    row("mnuWindow", "mnuWindowItem", 1, "Tile &Vertically");
    row("mnuWindow", "mnuWindowItem", 2, "Tile &Horizontally");
    row("mnuWindow", "mnuWindowItem", 3, "&Arrange Icons");
    row("mnuHelp", "mnuHelpItem", 0, "&Help Topics");
    row("mnuHelp", "mnuHelpItem", 1, "&Whats This?");
    row("mnuHelp", "mnuHelpItem", 2, "How to &Use Help");
    row("mnuHelp", "mnuHelpItem", 3, "");
    row("mnuHelp", "mnuHelpItem", 4, "&On-Line Support");
    row("mnuHelp", "mnuHelpItem", 6, "&About Tarnwick");
}

void TestWindow::archiveMenus()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, visible);
    frame->load();
    QAction *item = window(1)->menuItem(name, index);
    QVERIFY(item);
    QCOMPARE(item->objectName(), name + "_" + QString::number(index));
    QCOMPARE(item->isSeparator(), caption.isEmpty());
    if (!caption.isEmpty())
        QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->isVisible(), visible);
    QVERIFY(window(1)->menu(menu)->actions().contains(item));
    // Indices are positions in the array, hidden entries counted.
    const QList<QAction *> all = window(1)->menu(menu)->actions();
    int position = 0;
    for (QAction *a : all) {
        if (a == item)
            break;
        if (a->objectName().startsWith(name + "_"))
            ++position;
    }
    QCOMPARE(position, index);
    QCOMPARE(item->isChecked(), name == "mnuSortItem" && index == 2);
}

void TestWindow::conversionPreference_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("entries");
    const QStringList head = {"&Add To Zip File",       "&Extract From Zip File",
                              "&Delete From Zip File",  "-",
                              "&Fix Corrupted Archive", "&Test Archive Integrity"};
    QTest::newRow("on") << "1" << head + QStringList{"-", "&Zip to EXE", "&Convert"};
    QTest::newRow("off") << "0" << head + QStringList{"&Zip to EXE"};
    QTest::newRow("blank before 1") << " 1" << head + QStringList{"&Zip to EXE"};
}

void TestWindow::conversionPreference()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, entries);
    QVERIFY(writeSetting("Preferences", "Conversion", setting));
    frame->load();
    QCOMPARE(captions(window(1)->menu("mnuAction")->actions()), entries);
}

void TestWindow::activeWindowMenusReplaceFrames()
{
    frame->load();
    Form1 *second = newArchiveWindow();
    frame->mdiArea->setActiveSubWindow(second->subWindow());
    QCOMPARE(frame->activeForm(), second);
    const QList<QAction *> bar = frame->menuBar()->actions();
    QCOMPARE(bar.size(), 7);
    QCOMPARE(bar[0], second->menu("mnuFile")->menuAction());
    QVERIFY(second->Timer1->isActive());
    QVERIFY(!window(1)->Timer1->isActive());
    frame->mdiArea->setActiveSubWindow(window(1)->subWindow());
    QCOMPARE(frame->menuBar()->actions()[0], window(1)->menu("mnuFile")->menuAction());
    QVERIFY(window(1)->Timer1->isActive());
    QVERIFY(!second->Timer1->isActive());
}

void TestWindow::windowMenuListsAndTiles()
{
    frame->load();
    newArchiveWindow();
    QMenu *windowMenu = window(2)->menu("mnuWindow");
    emit windowMenu->aboutToShow();
    QCOMPARE(captions(windowMenu->actions()).mid(4),
             (QStringList{"-", "&1 New Zip File: 1", "&2 New Zip File: 2"}));
    emit windowMenu->aboutToShow(); // listed once, however often it opens
    QCOMPARE(windowMenu->actions().size(), 7);

    const QRect area = frame->mdiArea->viewport()->rect();
    QMdiSubWindow *a = window(1)->subWindow();
    QMdiSubWindow *b = window(2)->subWindow();
    window(2)->menuItem("mnuWindowItem", 1)->trigger();
    QCOMPARE(a->x(), b->x());
    QCOMPARE(a->width(), area.width());
    QCOMPARE(b->width(), area.width());
    QCOMPARE(b->y(), a->y() + a->height());

    window(2)->menuItem("mnuWindowItem", 2)->trigger();
    QCOMPARE(a->y(), b->y());
    QCOMPARE(a->height(), area.height());
    QCOMPARE(b->height(), area.height());
    QVERIFY(b->x() > a->x());

    window(2)->menuItem("mnuWindowItem", 0)->trigger();
    QVERIFY(a->pos() != b->pos());
    QCOMPARE(a->y() == b->y(), false);
}

void TestWindow::slotsAreReused()
{
    frame->load();
    window(1)->menuItem("mnuFileItem", 0)->trigger();
    window(1)->menuItem("mnuFileItem", 0)->trigger();
    QCOMPARE(upperSlot(), 3);
    QCOMPARE(window(3)->tag(), "3");
    QVERIFY(window(2)->subWindow()->close());
    QVERIFY(slotClosed[2]);
    QVERIFY(!window(2));
    QVERIFY(moreThanOneWindowOpen());
    QCOMPARE(openWindowCount(), 2);

    window(1)->menuItem("mnuFileItem", 0)->trigger();
    QCOMPARE(upperSlot(), 3);
    QVERIFY(!slotClosed[2]);
    QCOMPARE(window(2)->windowTitle(), "New Zip File: 2");
    QCOMPARE(window(2)->tag(), "2");
    QCOMPARE(findFreeSlot(), 4);
}

void TestWindow::onlyWindowRefusesClose()
{
    frame->load();
    QMdiSubWindow *only = window(1)->subWindow();
    QVERIFY(!only->close());
    QVERIFY(only->isVisible());
    QVERIFY(!slotClosed[1]);

    // Once the frame closes, its windows go too.
    QVERIFY(frame->close());
    QVERIFY(frame->isClosing());
    QVERIFY(window(1)->subWindow()->close());
    QVERIFY(slotClosed[1]);
}

// Ctrl+C is "&Close Window" also while the rows have the focus, where the list would take it
// to copy the focused row: the entry's state follows the windows open, not the last time the
// File menu was opened (with one window, when it was disabled).
void TestWindow::closeWindowKeyInList()
{
    frame->load();
    const QString path = makeArchive("keys.zip");
    listCommandLineArchive(path);
    Form1 *w = window(1);
    QCOMPARE(w->List1->count(), 2);
    emit w->menu("mnuFile")->aboutToShow();
    QVERIFY(!w->menuItem("mnuFileItem", 3)->isEnabled());
    newArchiveWindow();
    w->bringToFront();
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    w->List1->setFocus();
    w->List1->setCurrentRow(0);
    QVERIFY(w->List1->hasFocus());
    QApplication::clipboard()->setText("kept");
    QTest::keyClick(w->List1, Qt::Key_C, Qt::ControlModifier);

    QVERIFY(slotClosed[1]);
    QCOMPARE(QApplication::clipboard()->text(), "kept");
    QCOMPARE(openWindowCount(), 1);
}

void TestWindow::resizeLimits()
{
    frame->load();
    QMdiSubWindow *sub = window(1)->subWindow();
    sub->resize(300, 400);
    QVERIFY2(sub->width() * 15 >= 8000, qPrintable(QString::number(sub->width())));
    QVERIFY(sub->width() * 15 < 8000 + 15);
    QCOMPARE(sub->height(), 400);
    ToolButton *comment = window(1)->toolButton(7);
    QVERIFY(comment->isHidden());

    sub->resize(8800 / 15, 400); // 8790 twips: still hidden
    QVERIFY(comment->isHidden());
    sub->resize(8805 / 15 + 1, 400);
    QVERIFY(!comment->isHidden());
    // The list fills the window's width and its height less the strip above and below it.
    Form1 *w = window(1);
    QCOMPARE(w->List1->width(), w->width());
    QCOMPARE(w->List1->height(), qRound((w->height() * 15 - 1660) / 15.0));
    QCOMPARE(w->pictStatusBar->geometry().bottom(), w->height() - 1);
    QCOMPARE(w->line("Line16")->x1(), sub->width() * 15 - 130);
    QCOMPARE(w->line("Line18")->x2(), sub->width() * 15 - 330);

    // A minimised window is not pushed back to the limit.
    sub->showMinimized();
    QVERIFY(sub->width() * 15 < 8000);
}

void TestWindow::layoutAfterStart_data()
{
    QTest::addColumn<bool>("withArchive");
    QTest::addColumn<QString>("then");
    for (const char *then : {"", "narrow", "enlarge", "wide", "maximize", "restore", "tileAbove",
                             "tileBeside", "cascade"}) {
        QTest::addRow("archive %s", then) << true << then;
        QTest::addRow("empty %s", then) << false << then;
    }
}

void TestWindow::layoutAfterStart()
{
    QFETCH(bool, withArchive);
    QFETCH(QString, then);
    // A fresh start: window 1 gets the child size of the frame's first size.
    delete frame;
    frame = startFrame(withArchive ? makeArchive("start.zip") : QString());
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QVERIFY(QTest::qWaitForWindowExposed(window(1)));
    QMdiSubWindow *sub = window(1)->subWindow();
    QCOMPARE(sub->height(), qRound(childHeight / 15.0));
    QVERIFY(sub->width() * 15 >= 8000); // never narrower than the limit

    if (then == "narrow") {
        sub->resize(200, 300);
    } else if (then == "enlarge") {
        frame->resize(900, 700);
        sub->resize(800, 500);
    } else if (then == "wide") {
        // Wider than the 15000 twips (1000 pixels) of the toolbar's edge lines.
        frame->resize(1400, 700);
        sub->resize(1300, 500);
    } else if (then == "maximize" || then == "restore") {
        sub->showMaximized();
        QCOMPARE(window(1)->width(), frame->mdiArea->viewport()->width());
        if (then == "restore")
            sub->showNormal();
    } else if (!then.isEmpty()) {
        newArchiveWindow();
        const int item = then == "tileAbove" ? 1 : then == "tileBeside" ? 2 : 0;
        window(2)->menuItem("mnuWindowItem", item)->trigger();
    }
    QCoreApplication::processEvents();
    for (int slot = 1; slot <= upperSlot(); ++slot) {
        const QString fault = layoutFault(window(slot));
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("window %1: ").arg(slot) + fault));
    }
}

void TestWindow::menuStatesFollowRows()
{
    frame->load();
    Form1 *w = window(1);
    emit w->menu("mnuFile")->aboutToShow();
    QVERIFY(!w->menuItem("mnuFileItem", 3)->isEnabled());
    QVERIFY(!w->menuItem("mnuFileItem", 5)->isEnabled());
    QVERIFY(!w->menuItem("mnuFileItem", 8)->isEnabled());
    QVERIFY(w->menuItem("mnuFileItem", 2)->isEnabled());
    for (const char *menu : {"mnuAction", "mnuView", "mnuSort"}) {
        emit w->menu(menu)->aboutToShow();
        for (QAction *a : w->menu(menu)->actions())
            QVERIFY2(a->isSeparator() || !a->isEnabled(), qPrintable(a->text()));
    }

    newArchiveWindow();
    listCommandLineArchive(makeArchive("rows.zip"));
    emit w->menu("mnuFile")->aboutToShow();
    QVERIFY(w->menuItem("mnuFileItem", 3)->isEnabled());
    QVERIFY(w->menuItem("mnuFileItem", 7)->isEnabled());
    emit w->menu("mnuAction")->aboutToShow();
    QVERIFY(w->menuItem("mnuActionItem", 0)->isEnabled());
    QVERIFY(w->menuItem("mnuActionItem", 7)->isEnabled());
    emit w->menu("mnuSort")->aboutToShow();
    QVERIFY(w->menuItem("mnuSortItem", 0)->isEnabled());
}

void TestWindow::buttonEnableAndSelection()
{
    frame->load();
    Form1 *w = window(1);
    w->ButtonEnable();
    for (int i : {1, 4, 5, 6, 7, 8})
        QVERIFY2(!w->toolButton(i)->isEnabled(), qPrintable(QString::number(i)));
    QVERIFY(w->toolButton(2)->isEnabled());
    QVERIFY(w->toolButton(3)->isEnabled());
    QCOMPARE(w->holderFace(6), "adddisa");
    QCOMPARE(w->holderFace(1), "viewdisa");
    QVERIFY(!frame->Command1->isEnabled());
    QVERIFY(!w->Label11->isEnabled());
    QCOMPARE(w->Label12->text(), "File Date & Time");

    const QString path = makeArchive("sel.zip");
    listCommandLineArchive(path);
    QCOMPARE(w->windowTitle(), path);
    QCOMPARE(w->holderFace(6), "adddis");
    QCOMPARE(w->holderFace(7), "ccomdis");
    QVERIFY(w->toolButton(5)->isEnabled());
    QVERIFY(frame->Command1->isEnabled());

    frame->Command1->click();
    QCOMPARE(countSelected(w->List1), 2);
    frame->Command2->click();
    QCOMPARE(countSelected(w->List1), 0);

    w->clearArchiveWindow();
    QCOMPARE(w->windowTitle(), "New Zip File: 1");
    QCOMPARE(w->List1->count(), 0);
    QCOMPARE(w->Label17->text(), "File Count");
    QVERIFY(!w->Label17->isEnabled());
    QVERIFY(!w->toolButton(4)->isEnabled());
    QCOMPARE(w->holderFace(4), "deldisa");
}

void TestWindow::emptyStatusTextsReadable()
{
    frame->load();
    Form1 *w = window(1);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QImage strip = w->pictStatusBar->grab().toImage();
    const int ground = qGray(strip.pixel(w->Label11->geometry().center().x(), 1));
    for (QLabel *label : {w->Label11, w->Label12, w->Label13, w->Label17}) {
        QVERIFY(!label->isEnabled());
        // The darkest pixel of the caption, away from the box lines at its sides: the disabled
        // text must stand out from the strip.
        int darkest = 255;
        const QRect area = label->geometry().adjusted(4, 0, -4, 0) & strip.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                darkest = std::min(darkest, qGray(strip.pixel(x, y)));
        }
        QVERIFY2(ground - darkest >= 40, qPrintable(QStringLiteral("%1: ground %2, darkest %3")
                                                        .arg(label->objectName())
                                                        .arg(ground)
                                                        .arg(darkest)));
    }
}

void TestWindow::reuseRuleFindsShownArchive()
{
    frame->load();
    const QString shown = makeArchive("shown.zip");
    listCommandLineArchive(shown); // into window 1
    newArchiveWindow();
    QCOMPARE(frame->activeForm(), window(2));

    ReuseChoice choice = chooseWindowFor(shown);
    QCOMPARE(choice.slot, 1);
    QVERIFY(choice.alreadyShown);
    QCOMPARE(frame->activeForm(), window(1));
    QCOMPARE(upperSlot(), 2);

    // Another archive goes to the empty window counted last.
    choice = chooseWindowFor(dir->filePath("other.zip"));
    QCOMPARE(choice.slot, 2);
    QVERIFY(!choice.alreadyShown);

    // Letter case counts on this platform: another file, another window.
    QString upper = shown;
    upper.replace("shown.zip", "SHOWN.ZIP");
    QVERIFY(!chooseWindowFor(upper).alreadyShown);
}

void TestWindow::unloadDeletesViewedFiles()
{
    frame->load();
    Form1 *second = newArchiveWindow();
    const QString kept = dir->filePath("kept.txt");
    const QString viewed = dir->filePath("viewed.txt");
    for (const QString &p : {kept, viewed}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::remove(kept)); // the user already deleted this one
    second->List2->addItems({kept, viewed});
    QVERIFY(second->subWindow()->close());
    QVERIFY(!QFileInfo::exists(viewed));
    QVERIFY(slotClosed[2]);
}

void TestWindow::popUpMenus()
{
    frame->load();
    Form1 *w = window(1);
    QWidget *viewport = w->List1->viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {10, 10});
    QVERIFY(w->lastPopup());
    QCOMPARE(w->lastPopup()->objectName(), "mnuView");
    QCOMPARE(w->lastPopup()->defaultAction(), w->menuItem("mnuViewItem", 1));
    w->lastPopup()->hide();
    QCOMPARE(w->menu("mnuView")->defaultAction(), nullptr);

    sendMouse(w->Label10, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {5, 5});
    QCOMPARE(w->lastPopup()->objectName(), "mnuOptions");
    QCOMPARE(w->lastPopup()->defaultAction(), w->menuItem("mnuOptionsItem", 2));
    w->lastPopup()->hide();
}

void TestWindow::listKeys_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("selected");
    const int none = Qt::NoModifier;
    QTest::newRow("Enter views") << 3 << int(Qt::Key_Return) << none << "List1DblClick_0" << 1;
    QTest::newRow("keypad Enter views")
        << 3 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "List1DblClick_0" << 1;
    QTest::newRow("Enter on an empty list") << 0 << int(Qt::Key_Return) << none << "" << 0;
    QTest::newRow("Delete deletes") << 3 << int(Qt::Key_Delete) << none << "mnuActionItem_2" << 1;
    QTest::newRow("Delete on an empty list") << 0 << int(Qt::Key_Delete) << none << "" << 0;
    QTest::newRow("Shift+Delete is not Delete")
        << 3 << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "" << 1;
    QTest::newRow("Ctrl+A selects all")
        << 3 << int(Qt::Key_A) << int(Qt::ControlModifier) << "" << 3;
}

void TestWindow::listKeys()
{
    QFETCH(int, rows);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, command);
    QFETCH(int, selected);
    frame->load();
    Form1 *w = window(1);
    fillList(w, rows);
    if (rows > 0)
        w->List1->setCurrentRow(1);
    CommandRecorder recorder(listCommands);

    QTest::keyClick(w->List1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(recorder.ran, command.isEmpty() ? QStringList() : QStringList{command});
    if (!command.isEmpty())
        QCOMPARE(recorder.windows.value(0), w);
    QCOMPARE(w->List1->selectedCount(), selected);
}

void TestWindow::listPopUpEntries_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("command");
    QTest::newRow("View") << 0 << "mnuViewItem_0";
    QTest::newRow("Extract") << 1 << "mnuActionItem_1";
    QTest::newRow("Delete") << 2 << "mnuActionItem_2";
    QTest::newRow("Select All") << 3 << "";
}

void TestWindow::listPopUpEntries()
{
    QFETCH(int, entry);
    QFETCH(QString, command);
    frame->load();
    Form1 *w = window(1);
    fillList(w, 3);
    w->List1->setCurrentRow(0);
    CommandRecorder recorder(listCommands);
    QMenu *view = w->menu("mnuView");
    const QList<QAction *> barEntries = view->actions();

    sendMouse(w->List1->viewport(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton,
              {10, 10});
    QCOMPARE(w->lastPopup(), view);
    const QList<QAction *> shown = view->actions();
    QCOMPARE(shown.size(), barEntries.size() + 5);
    const QStringList captions = {"&View", "&Extract", "&Delete", "Select &All"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(shown[i], w->menuItem("mnuPopupItem", i));
        QCOMPARE(shown[i]->text(), captions[i]);
        QVERIFY(shown[i]->isEnabled());
    }
    QVERIFY(shown[4]->isSeparator());
    QCOMPARE(shown.mid(5), barEntries);

    shown[entry]->trigger();
    view->hide();
    QCoreApplication::processEvents();

    QCOMPARE(recorder.ran, command.isEmpty() ? QStringList() : QStringList{command});
    if (!command.isEmpty())
        QCOMPARE(recorder.windows.value(0), w);
    QCOMPARE(w->List1->selectedCount(), command.isEmpty() ? 3 : 1);
    // The menu bar's View menu keeps only its own entries.
    QCOMPARE(view->actions(), barEntries);
}

void TestWindow::newWindowsInsideTheFrame()
{
    delete frame;
    frame = startFrame(QString());
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    for (int i = 0; i < 5; ++i)
        newArchiveWindow();
    QCoreApplication::processEvents();
    // Each new window lies whole in the frame's area, so no scroll bar comes up.
    const QRect area = frame->mdiArea->viewport()->rect();
    for (int slot = 1; slot <= upperSlot(); ++slot) {
        const QRect place = window(slot)->subWindow()->geometry();
        QVERIFY2(area.contains(place), qPrintable(QStringLiteral("window %1 at %2,%3 %4x%5")
                                                      .arg(slot)
                                                      .arg(place.x())
                                                      .arg(place.y())
                                                      .arg(place.width())
                                                      .arg(place.height())));
    }
}

void TestWindow::hoverHelpWhole()
{
    frame->load();
    // Each button's hover help fits the frame's help label, in the label's own font.
    for (int i = 1; i <= toolbarButtonCount; ++i) {
        const QString help = toolbarButton(i).help();
        QVERIFY2(frame->Label1->fontMetrics().horizontalAdvance(help) <=
                     frame->Label1->contentsRect().width(),
                 qPrintable(help));
    }
    QVERIFY(frame->Picture1->rect().contains(frame->Label1->geometry()));
}

void TestWindow::hoverFacesAndHelp()
{
    frame->load();
    Form1 *w = window(1);
    listCommandLineArchive(makeArchive("hover.zip"));
    w->subWindow()->resize(700, 400);
    QVERIFY(!w->toolButton(7)->isHidden());
    // Resting faces come back only at a tick that sees a change and no button.
    QCursor::setPos(centreOf(w->List1));
    w->timerTick();
    QCOMPARE(w->toolButton(6)->faceName(), "adddis");
    QCOMPARE(w->Timer1->interval(), 100);
    QVERIFY(frame->Label1->isHidden());

    QCursor::setPos(centreOf(w->toolButton(6)));
    w->timerTick();
    QCOMPARE(w->toolButton(6)->faceName(), "AddUp");
    QCOMPARE(frame->Label1->text(), "Adds files to the current zip file.");
    QVERIFY(!frame->Label1->isHidden());
    QCOMPARE(w->Timer1->interval(), 5);

    // Resting there changes nothing on later ticks.
    w->toolButton(6)->setPicture("adddis", w->face("adddis"));
    w->timerTick();
    QCOMPARE(w->toolButton(6)->faceName(), "adddis");

    // Straight on to the next button: the first rests again in the same tick.
    w->toolButton(6)->setPicture("AddUp", w->face("AddUp"));
    QCursor::setPos(centreOf(w->toolButton(5)));
    w->timerTick();
    QCOMPARE(w->toolButton(5)->faceName(), "UnzipUp");
    QCOMPARE(w->toolButton(6)->faceName(), "adddis");
    QCOMPARE(frame->Label1->text(), "Extracts files from the current zip file.");

    // A button disabled meanwhile keeps its face until a restoring tick.
    w->clearArchiveWindow();
    QVERIFY(!w->toolButton(5)->isEnabled());
    QCOMPARE(w->toolButton(5)->faceName(), "UnzipUp");
    QCursor::setPos(centreOf(w->List1));
    w->timerTick();
    QCOMPARE(w->toolButton(5)->faceName(), "extdisa");
    QVERIFY(frame->Label1->isHidden());
    QCOMPARE(w->Timer1->interval(), 100);

    // Over a disabled button nothing lights up.
    QCursor::setPos(centreOf(w->toolButton(4)));
    w->timerTick();
    QCOMPARE(w->toolButton(4)->faceName(), "deldisa");
    QVERIFY(frame->Label1->isHidden());
}

void TestWindow::pressAndClick()
{
    frame->load();
    Form1 *w = window(1);
    ToolButton *open = w->toolButton(2);
    int runs = 0;
    setCommandHandler("mnuFileItem", 2, [&runs](Form1 &, int index) { runs += index; });

    sendMouse(open, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10});
    QCOMPARE(open->faceName(), "OpenDown");
    sendMouse(open, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {0, 10});
    QCOMPARE(open->faceName(), "opendis"); // x = 0 is outside
    sendMouse(open, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {10, 0});
    QCOMPARE(open->faceName(), "OpenDown"); // y = 0 is inside
    sendMouse(open, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {10, -1});
    QCOMPARE(open->faceName(), "opendis");
    sendMouse(open, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {10, 10});
    QCOMPARE(open->faceName(), "opendis"); // moves without the left button change nothing
    sendMouse(open, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {10, 10});
    sendMouse(open, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {10, 10});
    QCOMPARE(open->faceName(), "opendis");
    QCOMPARE(runs, 2);

    // A right press cancels its own click and leaves the face alone; the next click runs.
    sendMouse(open, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {10, 10});
    QCOMPARE(w->pressCancelled, 2);
    QCOMPARE(open->faceName(), "opendis");
    sendMouse(open, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {10, 10});
    QCOMPARE(w->pressCancelled, 0);
    QCOMPARE(runs, 2);
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(runs, 4);

    // Released outside: no click.
    sendMouse(open, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10});
    sendMouse(open, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {200, 10});
    QCOMPARE(runs, 4);
    setCommandHandler("mnuFileItem", 2, {});
}

void TestWindow::commentOnArchiveWithoutEntries()
{
    frame->load();
    const QString empty = dir->filePath("empty.zip");
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    f.close();
    listCommandLineArchive(empty);
    Form1 *w = window(1);
    w->subWindow()->resize(700, 400);
    int comments = 0;
    setCommandHandler("mnuViewItem", 2, [&comments](Form1 &, int) { ++comments; });
    responder->queueMessageReply(1);
    QTest::mouseClick(w->toolButton(7), Qt::LeftButton);
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, "There is currently no ZIP File loaded.");
    QCOMPARE(responder->messages()[0].flags, 64);
    QCOMPARE(comments, 0);

    listCommandLineArchive(makeArchive("c.zip"));
    QTest::mouseClick(w->toolButton(7), Qt::LeftButton);
    QCOMPARE(comments, 1);
    setCommandHandler("mnuViewItem", 2, {});
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"

// Start-up and end of the program: splash, the frame's load and placement, its unload and Exit,
// the frame's resize rules and the recent-files list with its menus.
#include "ArchiveBuilder.h"
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "WindowRows.h"
#include "ZipFixture.h"

#include "platform/Twips.h"
#include "shared/Settings.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/forms/Startup.h"
#include "tarnwick/frame/Help.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"
#include "tarnwick/frame/StartUpFrame.h"
#include "tarnwick/state/ProgramState.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString position = QStringLiteral("Position");
const QString recent = QStringLiteral("RecentFiles");

// Reads the stored list itself and not a menu, so a check on it covers what the next start will
// find. Slots count from 1, and an unused slot reads as an empty string.
QString recentEntry(int i)
{
    return readSetting(recent, QStringLiteral("RecentFile%1").arg(i));
}

// For a top-level window pos() includes the window manager's border while size() leaves it out, so
// the result joins an outer position to an inner size. The expected rectangles in these tests are
// built the same way.
QRect frameTwips(const QWidget *frame)
{
    return Twips::rectFromPixels(QRect(frame->pos(), frame->size()));
}

// The frame's place at the first start: the design place (2190, 1905), its size enlarged for
// the archive window, moved just far enough to lie on the screen.
QRect firstStart(const QWidget *frame)
{
    // The archive window's design size is in pixels; 15 twips to the pixel brings it to the unit
    // of the frame's design size.
    const QSize size = firstStartFrameSize({7830, 4650}, archiveWindowDesignSize() * 15);
    const QRect area = frame->screen()->availableGeometry();
    // The border counts when fitting the frame to the screen, so it is added here in pixels, but
    // the size returned below stays without it.
    const QSize outer = Twips::sizeToPixels(size.width(), size.height()) +
                        (frame->frameGeometry().size() - frame->size());
    // QRect::right() is the last column inside the area, hence the + 1. With an area 800 pixels
    // wide and an outer width of 700, the design place of 146 pixels (2190 / 15) gives way to 800
    // - 700 = 100.
    const int left = std::min(Twips::toPixels(2190), area.right() + 1 - outer.width());
    const int top = std::min(Twips::toPixels(1905), area.bottom() + 1 - outer.height());
    // The left and top edges win over the right and bottom ones: a frame larger than the screen
    // starts at the area's corner instead of at a negative offset.
    return {Twips::fromPixels(std::max(left, area.left())),
            Twips::fromPixels(std::max(top, area.top())), size.width(), size.height()};
}

// Searches the top-level widgets because the tests hold no pointer to the splash. A splash that
// exists but is hidden counts as none, and null means none is showing.
Startup *visibleSplash()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *splash = qobject_cast<Startup *>(w); splash && splash->isVisible())
            return splash;
    }
    return nullptr;
}
} // namespace

// Qt Test runs init and cleanup around each test function, and around each row of those with a
// _data function, so every row starts from fresh state. Most tests call startFrame to get the
// frame at once; those that depend on the splash setting go through startProgram.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void splash_data();
    void splash();
    void freshStore();
    void savedPlacement_data();
    void savedPlacement();
    void childSizeRounding_data();
    void childSizeRounding();
    void firstStartSize_data();
    void firstStartSize();
    void endings_data();
    void endings();
    void placementRestoredAtNextStart();
    void frameResize();

    void commandLineListsAndRemembers();
    void commandLineRelativePath_data();
    void commandLineRelativePath();
    void startsOnARealDisplay();
    void recentOrder();
    void recentMenuOpens();
    void startRemovesLeftoverCopies();

private:
    QString makeArchive(const QString &name);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    // Counts the calls of the program-end hook set in init, so a test can see that the program
    // ended while the test process goes on.
    int ends = 0;
};

// The state is reset and the private home put in place before a test starts anything, so settings
// written by one test cannot reach the next.
void TestStartup::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    ends = 0;
    setProgramEnd([this] { ++ends; });
    registerStartUpCommands();
}

// Windows go first, while the home, the archives and the responder they may still use exist.
// Deleting a null frame does nothing, which covers tests that never got as far as showing one.
void TestStartup::cleanup()
{
    closeHelp();
    delete mdiForm1();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Startup *>(w))
            delete w;
    }
    // Objects released with deleteLater wait for an event loop that may not run again before the
    // next test, so their deletion is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hook captures this test object and its counter, so it is taken away once the windows
    // that could end the program are gone.
    setProgramEnd(nullptr);
    responder.reset();
    dir.reset();
    home.reset();
}

// The archive holds two entries, which is why the tests expect a List1 count of 2 after opening
// one. Returns an empty string when it cannot be written.
QString TestStartup::makeArchive(const QString &name)
{
    const QString path = dir->filePath(name);
    if (!ZipFixture::write(path, {{"a.txt", "alpha"}, {"b/c.txt", "gamma"}}))
        return {};
    return path;
}

void TestStartup::splash_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("shown");
    QTest::newRow("disabled") << "1" << false;
    // The setting is compared as text, not as a number: only an exact 1 turns the splash off, and
    // a leading blank is enough to keep it.
    QTest::newRow("blank before the 1") << " 1" << true;
    QTest::newRow("empty") << "" << true;
}

void TestStartup::splash()
{
    QFETCH(QString, setting);
    QFETCH(bool, shown);
    writeSetting("Preferences", "Splash", setting);
    startProgram(QString());
    if (!shown) {
        QVERIFY(!visibleSplash());
        // Without a splash the frame is already up when startProgram returns, so nothing is waited
        // for here.
        QVERIFY(mdiForm1() && mdiForm1()->isVisible());
        return;
    }
    QVERIFY(visibleSplash());
    QVERIFY(!mdiForm1());
    // The splash's timer brings up the frame and takes the splash away.
    QTRY_VERIFY_WITH_TIMEOUT(mdiForm1() != nullptr, 10000);
    QVERIFY(mdiForm1()->isVisible());
    QTRY_VERIFY(!visibleSplash());
}

void TestStartup::freshStore()
{
    MDIForm1 *frame = startFrame(QString());
    // The design frame (7830 x 4650) is enlarged to hold its archive window at that window's
    // design size, and kept on the screen.
    QCOMPARE(frameTwips(frame), firstStart(frame));
    QVERIFY(frame->screen()->availableGeometry().contains(frame->frameGeometry()));
    QCOMPARE(QSize(childWidth, childHeight), childSizeFor(frameTwips(frame).size()));
    Form1 *first = archiveWindows[1];
    QVERIFY(first && first->isVisible());
    QVERIFY(first->width() >= Twips::toPixels(9015) && first->height() >= Twips::toPixels(5055));
    QVERIFY(frame->mdiArea->viewport()->rect().contains(first->subWindow()->geometry()));
    QCOMPARE(first->windowTitle(), QStringLiteral("New Zip File: 1"));
    QCOMPARE(first->tag(), QStringLiteral("1"));
    // Item 0 goes with the list as a whole: it is hidden here while no file is remembered and
    // visible in recentOrder once there are some.
    for (int i = 0; i <= 4; ++i) {
        QVERIFY(!frame->menuItem("mnuRecentFile", i)->isVisible());
        QVERIFY(!first->menuItem("mnuRecentFile", i)->isVisible());
    }
    // Starting must not store a placement; that happens at the end of the program. A stored design
    // size would make the next start look like one with a saved placement.
    QVERIFY(readSection(position).isEmpty());
    QCOMPARE(readSetting("UnZipOptions", "Restore"), QStringLiteral("1"));
}

void TestStartup::savedPlacement_data()
{
    // The stored order differs from QRect's, which is left, top, width, height. The values are
    // multiples of 15, so converting to pixels and back loses nothing.
    QTest::addColumn<QStringList>("stored"); // Height, Width, Left, Top
    QTest::addColumn<QRect>("expected");
    QTest::newRow("all read") << QStringList{"6000", "9000", "1200", "900"}
                              << QRect(1200, 900, 9000, 6000);
    // An empty height discards the other three values as well. The null rectangle marks this row,
    // because the first-start place depends on the screen and can only be worked out once the
    // frame exists.
    QTest::newRow("no height: nothing read, as at the first start")
        << QStringList{"", "9000", "1200", "900"} << QRect();
    // A single unusable value falls back to its own design value while the others are kept: 70000
    // becomes the design width 7830, and in the next row the left edge becomes 2190.
    QTest::newRow("width beyond 16 bits")
        << QStringList{"6000", "70000", "1200", "900"} << QRect(1200, 900, 7830, 6000);
    QTest::newRow("left not a number")
        << QStringList{"6000", "9000", "abc", "900"} << QRect(2190, 900, 9000, 6000);
    // A saved place is used as it stands, even partly off the screen; only the first start moves
    // the frame to fit.
    QTest::newRow("negative top") << QStringList{"6000", "9000", "1200", "-300"}
                                  << QRect(1200, -300, 9000, 6000);
}

void TestStartup::savedPlacement()
{
    QFETCH(QStringList, stored);
    QFETCH(QRect, expected);
    const char *keys[] = {"Height", "Width", "Left", "Top"};
    for (int i = 0; i < 4; ++i)
        writeSetting(position, keys[i], stored[i]);
    MDIForm1 *frame = startFrame(QString());
    if (expected.isNull())
        expected = firstStart(frame);
    QCOMPARE(frameTwips(frame), expected);
    QCOMPARE(childSizeFor(expected.size()), QSize(childWidth, childHeight));
}

// The child gets 0.88 of the frame's width and 0.75 of its height. A height of 4650 gives 3487.5,
// which goes up to the even 3488; 4630 gives 3472.5, which goes down to the even 3472. Rounding
// halves upwards would fail the second row.
void TestStartup::childSizeRounding_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("child");
    QTest::newRow("halves go to even, up") << QSize(7830, 4650) << QSize(6890, 3488);
    QTest::newRow("halves go to even, down") << QSize(5300, 4630) << QSize(4664, 3472);
    QTest::newRow("plain rounding") << QSize(9001, 6001) << QSize(7921, 4501);
}

void TestStartup::childSizeRounding()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, child);
    QCOMPARE(childSizeFor(frame), child);
}

void TestStartup::firstStartSize_data()
{
    QTest::addColumn<QSize>("child");
    QTest::addColumn<QSize>("frame");
    // 9135 / 0.88 = 10380.7 -> 693 px (10395 twips); 5505 / 0.75 = 7340 -> 490 px (7350).
    QTest::newRow("archive window larger") << QSize(9135, 5505) << QSize(10395, 7350);
    // 7200 / 0.88 = 8181.8 -> 546 px; the design height already holds 3000.
    QTest::newRow("only wider") << QSize(7200, 3000) << QSize(8190, 4650);
    // 3000 / 0.88 = 3409 and 2000 / 0.75 = 2667 both lie below the design size, which acts as a
    // minimum.
    QTest::newRow("small window keeps the design") << QSize(3000, 2000) << QSize(7830, 4650);
}

void TestStartup::firstStartSize()
{
    QFETCH(QSize, child);
    QFETCH(QSize, frame);
    const QSize size = firstStartFrameSize({7830, 4650}, child);
    QCOMPARE(size, frame);
    // Checks the way back: the child's share of the enlarged frame must hold the child. For the
    // first row 10395 gives 9148 against 9135, and 7350 gives 5512 against 5505; rounding the
    // frame up to whole pixels leaves that margin.
    const QSize share = childSizeFor(size);
    QVERIFY(share.width() >= child.width() && share.height() >= child.height());
}

// The placement is stored when the frame is closed at normal size or through the archive window's
// Exit. A minimized frame and the frame's own Exit leave the store untouched.
void TestStartup::endings_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("saved");
    QTest::newRow("archive window's Exit") << "window exit" << true;
    QTest::newRow("frame closed") << "close" << true;
    QTest::newRow("minimized frame closed") << "minimized" << false;
    QTest::newRow("frame's own Exit") << "frame exit" << false;
}

void TestStartup::endings()
{
    QFETCH(QString, how);
    QFETCH(bool, saved);
    // Ending the program may delete the frame, and a QPointer then turns null instead of dangling.
    QPointer<MDIForm1> frame = startFrame(QString());
    frame->move(Twips::pointToPixels(1200, 900));
    frame->resize(Twips::sizeToPixels(9000, 6000));
    // Help is opened so that the last check can see it close together with the program.
    QVERIFY(showHelp(helpContentsUrl())->isVisible());

    if (how == "window exit") {
        archiveWindows[1]->menuItem("mnuFileItem", 10)->trigger();
    } else if (how == "frame exit") {
        frame->menuItem("mnuExit")->trigger();
    } else {
        if (how == "minimized")
            frame->showMinimized();
        frame->close();
    }
    QCOMPARE(ends, 1);
    if (!saved) {
        QVERIFY(readSection(position).isEmpty());
        return;
    }
    // The list comparison depends on order, and the section comes back sorted by key. The values
    // are twips, not the pixels the frame was given.
    const QList<QPair<QString, QString>> expected = {
        {"Height", "6000"}, {"Left", "1200"}, {"Top", "900"}, {"Width", "9000"}};
    QCOMPARE(readSection(position), expected);
    QTRY_VERIFY(!helpWindow());
}

void TestStartup::placementRestoredAtNextStart()
{
    MDIForm1 *frame = startFrame(QString());
    frame->move(Twips::pointToPixels(600, 450));
    frame->resize(Twips::sizeToPixels(8400, 5400));
    archiveWindows[1]->menuItem("mnuFileItem", 10)->trigger();
    // The old frame must really be gone before the second start, or the test would look at the
    // same window and prove nothing about the stored placement.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!mdiForm1());

    frame = startFrame(QString());
    QCOMPARE(frameTwips(frame), QRect(600, 450, 8400, 5400));
    // Both follow from the restored size: 8400 * 0.88 = 7392 and 5400 * 0.75 = 4050.
    QCOMPARE(childWidth, 7392);
    QCOMPARE(childHeight, 4050);
}

void TestStartup::frameResize()
{
    MDIForm1 *frame = startFrame(QString());
    frame->resize(Twips::toPixels(4500), frame->height());
    // A width of 4500 is below the minimum of 5300 twips. That is 353.3 pixels, so the frame stops
    // at the next whole one, 354 pixels or 5310 twips, which the two bounds allow for.
    QVERIFY(frame->width() * 15 >= 5300);
    QVERIFY(frame->width() * 15 < 5300 + 15);

    frame->resize(Twips::toPixels(9000), frame->height());
    const int inner = frame->width() * 15;
    // The two buttons are centred as a group 3495 twips wide. For an inner width of 9000 this
    // gives (9000 - 3495) / 2 = 2752, with the second button starting 1800 further right.
    const int left = (inner - 3495) / 2;
    QCOMPARE(frame->Command1->x(), Twips::toPixels(left));
    QCOMPARE(frame->Command2->x(), Twips::toPixels(left + 1800));
    QCOMPARE(frame->Image1->x(), Twips::toPixels(inner - 140));
    // The bar's canvas is refitted to the space left of the buttons (to whole blocks).
    QVERIFY(qAbs(frame->pb->width() - Twips::toPixels(left - 350)) < 12);
    // Widening again shows that the bar follows the frame: its room grows from 2752 - 350 = 2402
    // twips to 4252 - 350 = 3902.
    frame->resize(Twips::toPixels(12000), frame->height());
    const int wider = (frame->width() * 15 - 3495) / 2 - 350;
    QVERIFY(qAbs(frame->pb->width() - Twips::toPixels(wider)) < 12);
}

void TestStartup::commandLineListsAndRemembers()
{
    const QString path = makeArchive("given.zip");
    startFrame(path);
    Form1 *first = archiveWindows[1];
    QCOMPARE(first->windowTitle(), path);
    QCOMPARE(first->List1->count(), 2);
    QCOMPARE(recentEntry(1), path);
    QCOMPARE(first->menuItem("mnuRecentFile", 1)->text(), "&1 " + path);
    QVERIFY(first->menuItem("mnuRecentFile", 1)->isVisible());
    QVERIFY(!first->menuItem("mnuRecentFile", 2)->isVisible());
}

void TestStartup::commandLineRelativePath_data()
{
    QTest::addColumn<QString>("given");
    QTest::newRow("file name") << "given.zip";
    QTest::newRow("dot folder") << "./given.zip";
}

// A path relative to the current folder is shown and remembered as the full path, so opening
// the same archive again finds its window instead of listing it a second time.
void TestStartup::commandLineRelativePath()
{
    QFETCH(QString, given);
    const QString path = makeArchive("given.zip");
    const QString here = QDir::currentPath();
    // The current folder belongs to the whole process, so it is changed only for the start and put
    // back before the checks. A path kept in relative form would then no longer lead to the
    // archive when the recent entry is opened below.
    QVERIFY(QDir::setCurrent(QFileInfo(path).path()));
    startFrame(given);
    QDir::setCurrent(here);
    Form1 *first = archiveWindows[1];
    QCOMPARE(first->windowTitle(), path);
    QCOMPARE(first->List1->count(), 2);
    QCOMPARE(recentEntry(1), path);
    QCOMPARE(currentArchivePath, path);

    // Gives the recent entry an empty window it could wrongly fill; the checks below want the
    // first window active, still two windows, and the second one empty.
    newArchiveWindow();
    first->menuItem("mnuRecentFile", 1)->trigger();
    QCOMPARE(mdiForm1()->activeForm(), first);
    QCOMPARE(openWindowCount(), 2);
    QCOMPARE(archiveWindows[2]->windowTitle(), "New Zip File: 2");
}

// The program as a user starts it, on a real X server: the title window first, then the frame
// alone.
void TestStartup::startsOnARealDisplay()
{
    if (!ArchiveBuilder::toolAvailable("xvfb-run") || !ArchiveBuilder::toolAvailable("xdotool"))
        QSKIP("needs xvfb-run and xdotool (the set-up installs both)");
    // sh -c takes the argument after the script as $0, here the program. The script prints the
    // size of the first visible window, then polls up to 300 times, 0.1 seconds apart, until
    // exactly one window with another id is visible, and prints its size and title. While splash
    // and frame overlap there are two ids, so that moment is passed over.
    const QString script = QStringLiteral(
        "\"$0\" & pid=$!\n"
        "first=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid | head -1)\n"
        "echo \"first $(xdotool getwindowgeometry $first | sed -n 's/.*Geometry: //p')\"\n"
        "i=0\n"
        "while [ $i -lt 300 ]; do\n"
        "  ws=$(xdotool search --onlyvisible --pid $pid)\n"
        "  if [ -n \"$ws\" ] && [ \"$ws\" != \"$first\" ] && [ $(echo \"$ws\" | wc -l) = 1 ]; "
        "then\n"
        "    echo \"then $(xdotool getwindowgeometry $ws | sed -n 's/.*Geometry: //p')"
        " $(xdotool getwindowname $ws)\"; break\n"
        "  fi\n"
        "  sleep 0.1; i=$((i+1))\n"
        "done\n"
        "kill $pid\n");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited platform choice, such as offscreen, would keep the windows away from the X
    // server that xdotool searches.
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    process.start("xvfb-run", {"-a", "sh", "-c", script, TARNWICK_EXE});
    // Leaves room for the 30 seconds allowed for the first window and the 30 or so of polling.
    QVERIFY(process.waitForFinished(90000));
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The title window is 5040 x 2955 twips.
    QVERIFY2(lines.contains("first 336x197"), qPrintable(lines.join(" | ")));
    const QStringList then = lines.filter(QRegularExpression("^then "));
    // The line is missing when the polling ran out before the frame stood alone.
    QCOMPARE(then.size(), 1);
    QVERIFY2(!then[0].startsWith("then 336x197") && then[0].endsWith(" Tarnwick"),
             qPrintable(then[0]));
}

void TestStartup::recentOrder()
{
    MDIForm1 *frame = startFrame(QString());
    for (const char *name : {"A", "B", "C", "D", "E"})
        addRecentFile(QStringLiteral("/data/%1.zip").arg(name));
    QStringList order;
    for (int i = 1; i <= 5; ++i)
        order << recentEntry(i);
    // Newest first and four at most: the fifth addition pushed out A, and slot 5 stays empty.
    QCOMPARE(order, QStringList({"/data/E.zip", "/data/D.zip", "/data/C.zip", "/data/B.zip", ""}));

    // Adding a file that is already listed moves it to the top and shifts down only those that
    // stood above it, so B keeps the last place and no entry is doubled.
    addRecentFile("/data/C.zip");
    order.clear();
    for (int i = 1; i <= 4; ++i)
        order << recentEntry(i);
    QCOMPARE(order, QStringList({"/data/C.zip", "/data/E.zip", "/data/D.zip", "/data/B.zip"}));

    // An entry from the middle moves up; the last one is not lost.
    addRecentFile("/data/E.zip");
    order.clear();
    for (int i = 1; i <= 4; ++i)
        order << recentEntry(i);
    QCOMPARE(order, QStringList({"/data/E.zip", "/data/C.zip", "/data/D.zip", "/data/B.zip"}));

    QStringList captions;
    for (int i = 1; i <= 4; ++i)
        captions << frame->menuItem("mnuRecentFile", i)->text();
    QCOMPARE(captions,
             QStringList({"&1 /data/E.zip", "&2 /data/C.zip", "&3 /data/D.zip", "&4 /data/B.zip"}));
    QVERIFY(frame->menuItem("mnuRecentFile", 0)->isVisible());
    // A window opened later gets the same entries.
    Form1 *second = newArchiveWindow();
    QCOMPARE(second->menuItem("mnuRecentFile", 2)->text(), QStringLiteral("&2 /data/C.zip"));
    QVERIFY(second->menuItem("mnuRecentFile", 4)->isVisible());
}

void TestStartup::recentMenuOpens()
{
    const QString gone = dir->filePath("gone.zip");
    const QString kept = makeArchive("kept.zip");
    const QString other = makeArchive("other.zip");
    // The entries are stored before the start, so the menus are built from them and a file that
    // does not exist can be among them.
    writeSetting(recent, "RecentFile1", gone);
    writeSetting(recent, "RecentFile2", kept);
    writeSetting(recent, "RecentFile3", other);
    MDIForm1 *frame = startFrame(QString());
    Form1 *first = archiveWindows[1];

    // A vanished archive: its message, and the list stays as it was.
    responder->queueMessageReply(MsgBox::Ok);
    first->menuItem("mnuRecentFile", 1)->trigger();
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, gone + " does not exist.");
    QCOMPARE(responder->messages()[0].flags, MsgBox::Exclamation);
    QCOMPARE(recentEntry(1), gone);
    QCOMPARE(first->windowTitle(), QStringLiteral("New Zip File: 1"));

    // An existing one goes into the empty window and to the top of the list.
    first->menuItem("mnuRecentFile", 2)->trigger();
    QCOMPARE(first->windowTitle(), kept);
    QCOMPARE(first->List1->count(), 2);
    QCOMPARE(recentEntry(1), kept);
    // The opened entry and the one above it change places, while the third stays where it was.
    QCOMPARE(recentEntry(2), gone);
    // No further window was made: the archive went into the empty one.
    QCOMPARE(upperSlot(), 1);

    // Already shown: its window comes to the front and is not listed again.
    Form1 *second = newArchiveWindow();
    // The extra row is a marker. Listing the archive again would bring the count back to 2, so the
    // count of 3 below proves that the window was only activated.
    showEntries(first, companions(first) << "not listed again");
    second->menuItem("mnuRecentFile", 1)->trigger();
    QCOMPARE(frame->activeForm(), first);
    QCOMPARE(first->List1->count(), 3);
    QCOMPARE(second->windowTitle(), QStringLiteral("New Zip File: 2"));

    // The frame's own entries open their archive too.
    frame->menuItem("mnuRecentFile", 3)->trigger();
    // The active window already shows an archive, so the file goes into the second, still empty
    // one.
    QCOMPARE(second->windowTitle(), other);
    QCOMPARE(second->List1->count(), 2);
    QCOMPARE(recentEntry(1), other);
    // Still only the message for the vanished archive; the later openings raised none.
    QCOMPARE(responder->messages().size(), 1);
}

// Copies a killed run left for viewing go when the program next starts.
void TestStartup::startRemovesLeftoverCopies()
{
    const QString left = home->runtimeDir() + "/tarnwick-view/99999999";
    QVERIFY(ArchiveBuilder::writeFile(left, "viewed.txt", "left behind"));
    // With the splash off, startProgram brings up the frame before it returns, so the folder can
    // be checked straight away.
    writeSetting("Preferences", "Splash", "1");
    startProgram(QString());
    QVERIFY(!QFileInfo::exists(left));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

// Opening an archive from the file dialog and naming a new one: the dialog requests, the
// remembered folders, the window each archive goes into, and the replace question.
#include "ArchiveBuilder.h"
#include "ModalDriver.h"
#include "NonRegularFiles.h"
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "WindowRows.h"
#include "ZipFixture.h"

#include "shared/Settings.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/add/ShortenPath.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/OpenNew.h"
#include "tarnwick/archive/ToolButton.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"
#include "tarnwick/frame/StartUpFrame.h"
#include "tarnwick/state/ProgramState.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// The settings section where FileOpen and FileNew remember the last folder of each dialog.
const QString pathSection = QStringLiteral("Path");

// Item 1 is New and item 2 is Open. Dialogs and messages are answered while trigger() runs, so
// their replies must be queued before this call.
void trigger(Form1 *window, int fileItem)
{
    window->menuItem("mnuFileItem", fileItem)->trigger();
}
} // namespace

// A test queues the replies the user would give, triggers a menu item, then reads from the
// responder what was asked. Windows, settings and recent files show the effect. init() and
// cleanup() run around each data row, so archive windows start again at slot 1 with nothing
// remembered.
class TestOpenNew : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogRequests();
    void folderOfPath_data();
    void folderOfPath();
    void openRemembersFolder();
    void openChoosesWindow();
    void openUnreadableLeavesWindowEmpty_data();
    void openUnreadableLeavesWindowEmpty();
    void nonRegularFileIsRefused_data();
    void nonRegularFileIsRefused();
    void selectionButtonsFollowOpenedWindow_data();
    void selectionButtonsFollowOpenedWindow();
    void newFirstFolder_data();
    void newFirstFolder();
    void newExistingNameNo();
    void newExistingNameYes();
    void newCannotReplace();

private:
    QString makeArchive(const QString &name);
    Form1 *first() { return archiveWindows[1]; }

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
};

// Program state is reset before anything else is built, and the home and responder exist before
// startFrame(), so start-up already works with them.
void TestOpenNew::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    setProgramEnd([] {});
    registerStartUpCommands();
    startFrame(QString());
}

void TestOpenNew::cleanup()
{
    // The frame goes first, while the responder, the archives and the home that its windows may
    // still use are there.
    delete mdiForm1();
    setProgramEnd(nullptr);
    responder.reset();
    dir.reset();
    home.reset();
}

// Makes the folders in the name as well, so "sub/a.zip" works. The archive has two entries, the 2
// that later row counts expect. The result is empty when it could not be written.
QString TestOpenNew::makeArchive(const QString &name)
{
    const QString path = dir->filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    if (!ZipFixture::write(path, {{"a.txt", "alpha"}, {"b/c.txt", "gamma"}}))
        return {};
    return path;
}

void TestOpenNew::dialogRequests()
{
    // A reply of nullopt stands for a cancelled dialog, which is why nothing may have changed at
    // the end.
    responder->queueFileReply(std::nullopt);
    trigger(first(), 2);
    responder->queueFileReply(std::nullopt);
    trigger(first(), 1);
    QCOMPARE(responder->fileRequests().size(), 2);

    const FileDialogRequest open = responder->fileRequests()[0];
    QCOMPARE(open.title, QStringLiteral("Tarnwick: Open Zip File"));
    // The filters come in pairs, a label and then its pattern, and the index counts pairs from 1.
    QCOMPARE(open.filters, QStringList({"Zip Files (*.zip)", "*.zip", "Programs (*.exe)", "*.exe",
                                        "All Files (*.*)", "*.*"}));
    QCOMPARE(open.filterIndex, 1);
    QCOMPARE(open.fileName, QString());
    QCOMPARE(open.initialDir, QString()); // nothing remembered yet
    QCOMPARE(open.flags, 4 + 4096);

    const FileDialogRequest created = responder->fileRequests()[1];
    QCOMPARE(created.title, QStringLiteral("Tarnwick: New Zip File Name"));
    QCOMPARE(created.filters, QStringList({"Zip Files (*.zip)", "*.zip"}));
    QCOMPARE(created.filterIndex, 1);
    QCOMPARE(created.fileName, QStringLiteral("NewZIP.zip"));
    QCOMPARE(created.flags, 4 + 2048);

    // Cancelled: nothing changed.
    QCOMPARE(first()->windowTitle(), QStringLiteral("New Zip File: 1"));
    QVERIFY(readSection(pathSection).isEmpty());
    QVERIFY(readSection("RecentFiles").isEmpty());
}

void TestOpenNew::folderOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("in a folder") << "/data/a.zip"
                                 << "/data";
    QTest::newRow("deeper") << "/data/x y/a.zip"
                            << "/data/x y";
    // Directly below the root the slash is kept: cutting it off would leave an empty folder, the
    // same result as for a name without one.
    QTest::newRow("in the root") << "/a.zip"
                                 << "/";
    QTest::newRow("no folder") << "a.zip"
                               << "";
}

void TestOpenNew::folderOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    // The leading colons are needed: inside the class the plain name means this test slot, not the
    // function under test.
    QCOMPARE(::folderOfPath(path), folder);
}

void TestOpenNew::openRemembersFolder()
{
    const QString path = makeArchive("sub/a.zip");
    responder->queueFileReply(path);
    trigger(first(), 2);
    QCOMPARE(readSetting(pathSection, "FileOpen"), dir->filePath("sub"));

    QCOMPARE(openRequest().initialDir, dir->filePath("sub"));
    // The remembered folder is checked when the request is made: once it is gone, the dialog
    // starts in the program's own folder. The setting itself was not touched in between.
    QVERIFY(QDir(dir->filePath("sub")).removeRecursively());
    QCOMPARE(openRequest().initialDir, QCoreApplication::applicationDirPath());
}

void TestOpenNew::openChoosesWindow()
{
    const QString a = makeArchive("a.zip");
    const QString b = makeArchive("b.zip");
    responder->queueFileReply(a);
    trigger(first(), 2);
    // Into the empty active window.
    QCOMPARE(upperSlot(), 1);
    QCOMPARE(first()->windowTitle(), a);
    QCOMPARE(first()->List1->count(), 2);
    QVERIFY(first()->toolButton(5)->isEnabled());
    QCOMPARE(readSetting("RecentFiles", "RecentFile1"), a);

    // The active window shows an archive: a new one.
    responder->queueFileReply(b);
    trigger(first(), 2);
    // Window 1 keeps its archive and the new one gets the next slot, so the upper slot goes from 1
    // to 2.
    QCOMPARE(upperSlot(), 2);
    QCOMPARE(archiveWindows[2]->windowTitle(), b);
    QCOMPARE(mdiForm1()->activeForm(), archiveWindows[2].data());

    // Already shown: brought to the front, not listed again.
    showEntries(first(), companions(first()) << "not listed again");
    responder->queueFileReply(a);
    trigger(archiveWindows[2], 2);
    QCOMPARE(upperSlot(), 2);
    QCOMPARE(mdiForm1()->activeForm(), first());
    // The two entries and the row added by hand make 3. Listing the archive again would have
    // brought the count back to 2.
    QCOMPARE(first()->List1->count(), 3);
    // Bringing a window to the front does not count as opening, so the last archive really opened
    // stays first.
    QCOMPARE(readSetting("RecentFiles", "RecentFile1"), b);
}

// Two flags give four rows, because a failed open has to undo different things for an empty and
// for a filled window, and the recent files take a route of their own.
void TestOpenNew::openUnreadableLeavesWindowEmpty_data()
{
    QTest::addColumn<bool>("shown");  // the active window shows an archive already
    QTest::addColumn<bool>("recent"); // chosen from the recent files, not the Open dialog
    QTest::newRow("into the empty window") << false << false;
    QTest::newRow("beside an archive") << true << false;
    QTest::newRow("recent file, into the empty window") << false << true;
    QTest::newRow("recent file, beside an archive") << true << true;
}

// A file that is no archive: the listing says so, and the windows stay as they were: no window
// more, the status strip as before, nothing new in the recent files.
void TestOpenNew::openUnreadableLeavesWindowEmpty()
{
    QFETCH(bool, shown);
    QFETCH(bool, recent);
    const QString good = makeArchive("good.zip");
    if (shown) {
        responder->queueFileReply(good);
        trigger(first(), 2);
        QCOMPARE(first()->windowTitle(), good);
    }
    // Taken before the failed open and after the good one, so it holds the texts the strip must
    // still show at the end.
    const QString statusBefore =
        first()->Label11->text() + "|" + first()->Label14->text() + "|" + first()->Label17->text();
    const QString bad = dir->filePath("bad.zip");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 3000 equal bytes hold no zip signature, so the file can be read but is no archive.
    file.write(QByteArray(3000, 'x'));
    file.close();
    if (recent)
        addRecentFile(bad);
    // Read after addRecentFile(), so the entry made by the test itself does not count as a change;
    // only what the failed open does can alter it.
    const QString recentBefore = readSetting("RecentFiles", "RecentFile1");
    responder->queueMessageReply(MsgBox::Ok);
    if (recent) {
        first()->menuItem("mnuRecentFile", 1)->trigger();
    } else {
        responder->queueFileReply(bad);
        trigger(first(), 2);
    }

    QCOMPARE(responder->messages().size(), 1); // the listing says what went wrong
    QCOMPARE(responder->messages()[0].text,
             "UNZIP error: Error opening archive\n" + bad + ": Not a zip archive");
    QCOMPARE(openWindowCount(), 1);
    // Windows are counted twice, by open slots and by the frame's own area, so a leftover in
    // either one is noticed.
    QCOMPARE(mdiForm1()->mdiArea->subWindowList().size(), 1);
    QCOMPARE(mdiForm1()->activeForm(), first());
    QCOMPARE(first()->windowTitle(), shown ? good : QStringLiteral("New Zip File: 1"));
    QCOMPARE(first()->List1->count(), shown ? 2 : 0);
    QCOMPARE(first()->Label11->text() + "|" + first()->Label14->text() + "|" +
                 first()->Label17->text(),
             statusBefore);
    QCOMPARE(first()->Label11->isEnabled(), shown);
    QCOMPARE(first()->toolButton(5)->isEnabled(), shown);
    QCOMPARE(mdiForm1()->Command1->isEnabled(), shown);
    QCOMPARE(readSetting("RecentFiles", "RecentFile1"), recentBefore);
}

void TestOpenNew::nonRegularFileIsRefused_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<QString>("route");
    // "handed over" is the path a later start hands to the running program.
    for (const QString &thing : NonRegularFiles::kinds())
        for (const char *route : {"open", "recent", "command line", "handed over"})
            QTest::addRow("%s, %s", qPrintable(thing), route) << thing << QString(route);
}

// A pipe, socket, device or folder is refused at once with one message, however it comes;
// the windows and the recent files stay as they were.
void TestOpenNew::nonRegularFileIsRefused()
{
    QFETCH(QString, thing);
    QFETCH(QString, route);
    // An archive is opened first so that window 1 has a title and two rows that a refused path
    // could disturb.
    const QString good = makeArchive("good.zip");
    responder->queueFileReply(good);
    trigger(first(), 2);
    QCOMPARE(first()->List1->count(), 2);
    const QString path = NonRegularFiles::make(dir->path(), thing);
    QVERIFY(!path.isEmpty());
    if (route == "recent")
        addRecentFile(path);
    const QString recentBefore = readSetting("RecentFiles", "RecentFile1");
    responder->queueMessageReply(MsgBox::Ok);
    QElapsedTimer clock;
    clock.start();
    if (route == "open") {
        responder->queueFileReply(path);
        trigger(first(), 2);
    } else if (route == "recent") {
        first()->menuItem("mnuRecentFile", 1)->trigger();
    } else if (route == "command line") {
        listCommandLineArchive(path);
    } else {
        openArchiveAt(path);
    }
    // Opening a pipe for reading waits until someone writes to it. The refusal must therefore come
    // from looking at the kind of file, before any attempt to read it, and the time limit shows
    // that it did.
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text,
             path + QStringLiteral(" is not a file that can be read as an archive."));
    QCOMPARE(responder->messages()[0].flags, int(MsgBox::Exclamation));
    QCOMPARE(openWindowCount(), 1);
    QCOMPARE(mdiForm1()->activeForm(), first());
    QCOMPARE(first()->windowTitle(), good);
    QCOMPARE(first()->List1->count(), 2);
    QCOMPARE(readSetting("RecentFiles", "RecentFile1"), recentBefore);
}

void TestOpenNew::selectionButtonsFollowOpenedWindow_data()
{
    QTest::addColumn<bool>("recent");
    QTest::newRow("Open Zip File") << false;
    QTest::newRow("recent file") << true;
}

// From the empty window 1, with window 2 showing an archive, the next archive goes into a
// fresh window 3; the frame's Select All and Select None follow that window, not window 1.
void TestOpenNew::selectionButtonsFollowOpenedWindow()
{
    QFETCH(bool, recent);
    const QString a = makeArchive("a.zip");
    const QString b = makeArchive("b.zip");
    newArchiveWindow();
    responder->queueFileReply(a);
    trigger(archiveWindows[2], 2);
    QCOMPARE(archiveWindows[2]->windowTitle(), a);
    // Makes the empty window active again. Command1 goes grey with it, which proves that the
    // buttons follow the active window before the next archive is opened.
    first()->bringToFront();
    QVERIFY(!mdiForm1()->Command1->isEnabled());
    if (recent) {
        addRecentFile(b);
        first()->menuItem("mnuRecentFile", 1)->trigger();
    } else {
        responder->queueFileReply(b);
        trigger(first(), 2);
    }

    QCOMPARE(upperSlot(), 3);
    QCOMPARE(archiveWindows[3]->windowTitle(), b);
    QCOMPARE(mdiForm1()->activeForm(), archiveWindows[3].data());
    QVERIFY(mdiForm1()->Command1->isEnabled());
    QVERIFY(mdiForm1()->Command2->isEnabled());
    mdiForm1()->Command1->click();
    // Both entries of b.zip are selected in window 3; had the button worked on the empty window 1,
    // the count here would be 0.
    QCOMPARE(countSelected(archiveWindows[3]->List1), 2);
    mdiForm1()->Command2->click();
    QCOMPARE(countSelected(archiveWindows[3]->List1), 0);
}

void TestOpenNew::newFirstFolder_data()
{
    // The order of choice: the folder last used for New, then the one last used for Open, then
    // none. The folders are taken as stored; unlike for Open, one that does not exist is still
    // passed on.
    QTest::addColumn<QString>("fileNew");
    QTest::addColumn<QString>("fileOpen");
    QTest::addColumn<QString>("first");
    QTest::newRow("New's own folder") << "/made"
                                      << "/opened"
                                      << "/made";
    QTest::newRow("else Open's, not checked") << ""
                                              << "/no/such/folder"
                                              << "/no/such/folder";
    QTest::newRow("none") << ""
                          << ""
                          << "";
}

void TestOpenNew::newFirstFolder()
{
    QFETCH(QString, fileNew);
    QFETCH(QString, fileOpen);
    QFETCH(QString, first);
    // Both values are written in each row, also when empty, so an empty setting has to count as
    // nothing remembered.
    writeSetting(pathSection, "FileNew", fileNew);
    writeSetting(pathSection, "FileOpen", fileOpen);
    QCOMPARE(newRequest().initialDir, first);
}

void TestOpenNew::newExistingNameNo()
{
    const QString old = makeArchive("old.zip");
    // The replies are used in order: the existing name, No to the question, then a cancel. No
    // brings the dialog back, so without the third reply the loop would have no way to end.
    responder->queueFileReply(old);
    responder->queueMessageReply(MsgBox::No);
    responder->queueFileReply(std::nullopt);
    trigger(first(), 1);

    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text,
             old + " already exists. Do you want to replace the existing file?");
    QCOMPARE(responder->messages()[0].flags,
             MsgBox::YesNo | MsgBox::Question | MsgBox::DefaultButton2);
    QCOMPARE(responder->fileRequests().size(), 2);
    // The second dialog starts again from the standard name, not from the one just refused.
    QCOMPARE(responder->fileRequests()[1].fileName, QStringLiteral("NewZIP.zip"));
    QVERIFY(QFileInfo::exists(old));
    // The folder is remembered as soon as a name is chosen, even though the answer was No and the
    // second dialog was cancelled.
    QCOMPARE(readSetting(pathSection, "FileNew"), dir->path());
    QCOMPARE(ActiveZipOptions.zipAction, qint16(4));
}

// Yes keeps the old file while the Add Files dialog is open; cancelling leaves it as it was.
void TestOpenNew::newExistingNameYes()
{
    // The part below the temporary folder alone has 47 characters, more than the 37 the field
    // allows, so the shown name must be a shortened one.
    const QString old = makeArchive("a folder with a long name for the field/old.zip");
    const QByteArray bytes = ArchiveBuilder::readFile(old);
    writeSetting("RecentFiles", "RecentFile1", "/kept/one.zip");
    responder->queueFileReply(old);
    responder->queueMessageReply(MsgBox::Yes);
    QString shownName;
    bool oldKeptWhenShown = false;
    // Runs while trigger() below is still waiting for the dialog, so the captured locals are
    // alive. The old file is compared at that moment, because looking only afterwards would miss
    // one that was removed and put back.
    onNextModal([&](QWidget *modal) {
        if (auto *field = modal->findChild<QLineEdit *>("Text1"))
            shownName = field->text();
        oldKeptWhenShown = ArchiveBuilder::readFile(old) == bytes;
        static_cast<QDialog *>(modal)->reject();
    });
    trigger(first(), 1);

    // Yes/No, question, No the default: the answer costs the old file.
    QCOMPARE(responder->messages()[0].flags, 4 + 32 + 256);
    QVERIFY(oldKeptWhenShown);
    QCOMPARE(shownName, shortenPath(old, 37));
    QCOMPARE(addTargetPath, old);
    QCOMPARE(ArchiveBuilder::readFile(old), bytes);
    // Hidden files are listed too, so a temporary or backup file left beside the archive would be
    // found.
    QCOMPARE(QDir(QFileInfo(old).path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"old.zip"});
    // The permission to replace ends with the cancelled dialog, although the target path above
    // stays set.
    QVERIFY(!addReplacesTarget);
    QCOMPARE(readSetting("RecentFiles", "RecentFile1"), QStringLiteral("/kept/one.zip"));
}

void TestOpenNew::newCannotReplace()
{
    const QString name = dir->filePath("busy.zip");
    // A folder with something in it has the chosen name, so it exists and leads to the question,
    // but it cannot be replaced by a file. That gives two messages: the question, then the
    // failure.
    QVERIFY(QDir().mkpath(name + "/inside"));
    responder->queueFileReply(name);
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueMessageReply(MsgBox::Ok);
    trigger(first(), 1);
    QCOMPARE(responder->messages().size(), 2);
    QCOMPARE(responder->messages()[1].text, name + " could not be replaced.");
    QCOMPARE(responder->messages()[1].flags, MsgBox::Exclamation);
    // The folder has to survive the attempt, even though the answer was Yes.
    QVERIFY(QFileInfo(name).isDir());
}

QTEST_MAIN(TestOpenNew)
#include "tst_opennew.moc"

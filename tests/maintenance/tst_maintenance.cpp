// The integrity test, the repair and the rename of an archive, driven through the archive
// window's commands with archives made by zip and checked by unzip.
#include "ArchiveBuilder.h"
#include "MaintenanceFixture.h"
#include "RecordingReport.h"

#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/forms/Form3.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"
#include "tarnwick/maintenance/MaintenanceTexts.h"
#include "tarnwick/maintenance/RenameArchive.h"
#include "tarnwick/maintenance/RepairArchive.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace AB = ArchiveBuilder;

namespace {
const Files threeFiles{
    {"one.txt", "first"}, {"docs/two.txt", AB::randomBytes(40000, 5)}, {"three.txt", "third"}};
const QString intact = "There is no problem with the integrity of this archive.";

// Flips one byte of the data of `entry`, some way into it.
bool damageEntry(const QString &archive, const QByteArray &entry, int into)
{
    QByteArray bytes = AB::readFile(archive);
    const qsizetype at = bytes.indexOf(entry);
    if (at < 0)
        return false;
    bytes[at + into] = char(bytes[at + into] ^ 0x55);
    QFile f(archive);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList rowNames(const Form1 *window)
{
    QStringList names;
    for (int i = 0; i < window->List1->count(); ++i)
        names.append(window->List1->companion(i));
    return names;
}
} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void integrityTest_data();
    void integrityTest();

    void repairMultiVolume_data();
    void repairMultiVolume();
    void repair_data();
    void repair();
    void repairRequestWithoutWindow();
    void openOffersRepair_data();
    void openOffersRepair();

    void rename_data();
    void rename();
    void renameRefusedByFileSystem();
    void renameWaitsForAnotherWriter();

private:
    MaintenanceFixture fx;
};

void TestMaintenance::initTestCase()
{
    if (!AB::toolAvailable("zip") || !AB::toolAvailable("unzip") || !AB::toolAvailable("zipinfo"))
        QSKIP("zip, unzip and zipinfo are needed");
}

void TestMaintenance::init()
{
    QVERIFY(fx.setUp());
}

void TestMaintenance::cleanup()
{
    fx.tearDown();
}

void TestMaintenance::integrityTest_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QList<int>>("selectedBefore");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<int>("flags");
    QTest::newRow("intact, nothing selected") << false << false << QList<int>{} << intact << 64;
    QTest::newRow("intact, one row selected") << false << false << QList<int>{1} << intact << 64;
    // A damaged archive's failure offers the repair; declined here.
    QTest::newRow("damaged") << true << false << QList<int>{0, 2}
                             << unzipMessage(39) + "\n\nTry to repair it?" << 36;
    QTest::newRow("cancelled") << true << true << QList<int>{2} << QString() << 0;
}

// Every row goes to the test, whatever was selected; nothing is written; the rows end unselected
// and the test mode off, whether the dialog ran or was cancelled.
void TestMaintenance::integrityTest()
{
    QFETCH(bool, damaged);
    QFETCH(bool, cancel);
    QFETCH(QList<int>, selectedBefore);
    QFETCH(QString, message);
    QFETCH(int, flags);
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    if (damaged)
        QVERIFY(damageEntry(archive, "docs/two.txt", 3000));
    Form1 *w = fx.listed(archive);
    fx.selectRows(w, selectedBefore);
    const QString dest = fx.dir->filePath("dest");
    QVERIFY(QDir().mkpath(dest));

    bool shown = false;
    int selectedInDialog = -1;
    int modeInDialog = -1;
    fx.onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<Form3 *>(modal);
        QVERIFY(dialog);
        shown = true;
        selectedInDialog = int(fx.selectedRows(w).size());
        modeInDialog = testMode;
        if (cancel) {
            dialog->ui->Command2->click();
            return;
        }
        dialog->ui->Text1->setText(dest);
        dialog->ui->Command1->click();
    });
    if (!message.isEmpty())
        fx.responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuActionItem", 5));

    QVERIFY(shown);
    QCOMPARE(selectedInDialog, 3);
    QCOMPARE(modeInDialog, 1);
    QCOMPARE(fx.responder->messages().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(fx.responder->messages()[0].text, message);
        QCOMPARE(fx.responder->messages()[0].flags, flags);
    }
    QVERIFY(fx.selectedRows(w).isEmpty());
    QCOMPARE(testMode, qint16(0));
    QVERIFY(QDir(dest).isEmpty());
}

void TestMaintenance::repairMultiVolume_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("stored");
    QTest::newRow("off") << 0 << -32000 << 0;
    QTest::newRow("on, clear") << 1 << 0 << -32768;
    QTest::newRow("on, a value") << 1 << 5 << -32763;
    QTest::newRow("on, top bit set") << 1 << -32763 << -32763;
}

void TestMaintenance::repairMultiVolume()
{
    QFETCH(int, option);
    QFETCH(int, current);
    QFETCH(int, stored);
    QCOMPARE(int(::repairMultiVolume(qint16(option), qint16(current))), stored);
}

void TestMaintenance::repair_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("answer"); // to the repair question; 0: no question is asked
    QTest::addColumn<bool>("keepDamaged");
    QTest::addColumn<QStringList>("after"); // entries unzip finds afterwards, sorted
    QTest::addColumn<QString>("message");   // the last message; DIR the archive's folder
    QTest::addColumn<int>("flags");
    const QStringList all{"docs/two.txt", "one.txt", "three.txt"};
    const QString kept = "The original is kept as DIR/archive.damaged.zip.";
    const QString twoDamaged = "The archive was repaired: 2 entries recovered.\n1 entry damaged:\n"
                               "docs/two.txt: its data does not match its CRC";
    QTest::newRow("intact") << "none" << 0 << false << all << intact << 64;
    QTest::newRow("data in front, named .zip") << "preamble" << 0 << false << all << intact << 64;
    QTest::newRow("damaged entry reported")
        << "data" << int(MsgBox::Yes) << false << QStringList{"one.txt", "three.txt"}
        << twoDamaged + "\n" + kept << 48;
    QTest::newRow("damaged entry, readable part kept")
        << "data" << int(MsgBox::Yes) << true
        << QStringList{"docs/two.txt.damaged", "one.txt", "three.txt"}
        << twoDamaged + " (what could be read is kept as docs/two.txt.damaged)\n" + kept << 48;
    QTest::newRow("repair declined")
        << "data" << int(MsgBox::No) << false << QStringList{} << QString() << 0;
    QTest::newRow("directory gone")
        << "cut" << int(MsgBox::Yes) << false << all
        << "The archive was repaired: 3 entries recovered.\n" + kept << 64;
    QTest::newRow("not an archive") << "garbage" << 0 << false << QStringList{}
                                    << "UNZIP error: " + zipErrorLookup(3) + "\nARCHIVE" << 48;
}

// The check first; a damaged archive is repaired only when the user agrees, into a new archive
// in its place with the original kept beside it; the window shows what the archive holds.
void TestMaintenance::repair()
{
    QFETCH(QString, damage);
    QFETCH(int, answer);
    QFETCH(bool, keepDamaged);
    QFETCH(QStringList, after);
    QFETCH(QString, message);
    QFETCH(int, flags);
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = fx.listed(archive);
    QCOMPARE(w->List1->count(), 3);
    QByteArray before = AB::readFile(archive);
    if (damage == "data") {
        QVERIFY(damageEntry(archive, "docs/two.txt", 2000));
    } else if (damage == "preamble") {
        QVERIFY(AB::writeFile(fx.dir->path(), "archive.zip", QByteArray(1000, 's') + before));
        QCOMPARE(AB::zip({"-A", "-q", archive}).exitCode, 0);
    } else if (damage == "cut") {
        // A download cut short inside the directory.
        const qsizetype directory = before.lastIndexOf("PK\x01\x02");
        QVERIFY(AB::writeFile(fx.dir->path(), "archive.zip", before.left(directory + 10)));
    } else if (damage == "cut first") {
        QVERIFY(AB::writeFile(fx.dir->path(), "archive.zip", before.left(40)));
    } else if (damage == "garbage") {
        QVERIFY(AB::writeFile(fx.dir->path(), "archive.zip", QByteArray(3000, 'g')));
    }
    const QByteArray damaged = AB::readFile(archive);
    if (damage != "none" && damage != "preamble")
        QVERIFY(!fx.peerTests(archive));

    fx.responder->checkAnswer = keepDamaged;
    if (answer)
        fx.responder->queueMessageReply(answer);
    if (!message.isEmpty())
        fx.responder->queueMessageReply(MsgBox::Ok);
    if (damage == "garbage")
        fx.responder->failOnUnexpected = false; // the listing's own complaint
    QVERIFY(runCommand(*w, "mnuActionItem", 4));
    QVERIFY(fx.frame->pb->isHidden()); // the run's bar does not stay
    QCOMPARE(windowPointer(w), int(Pointer::Default));

    const auto &messages = fx.responder->messages();
    QCOMPARE(messages.size(), (answer ? 1 : 0) + (message.isEmpty() ? 0 : 1));
    if (answer) {
        QVERIFY2(messages[0].text.startsWith(archive + " is damaged"),
                 qPrintable(messages[0].text));
        QVERIFY(messages[0].text.endsWith("\n\nTry to repair it?"));
        QCOMPARE(messages[0].flags, int(MsgBox::YesNo | MsgBox::Question));
        QCOMPARE(fx.responder->checkBoxTexts, QStringList{"Keep damaged entries"});
    }
    const QString keptAs = fx.dir->filePath("archive.damaged.zip");
    if (after.isEmpty()) {
        // Nothing written, nothing moved, the window as it was.
        QCOMPARE(AB::readFile(archive), damaged);
        QVERIFY(!QFile::exists(keptAs));
        QCOMPARE(w->List1->count(), 3);
        if (!message.isEmpty()) {
            message.replace("ARCHIVE", archive);
            QCOMPARE(messages.last().text, message);
        }
        return;
    }
    message.replace("DIR", fx.dir->path());
    QCOMPARE(messages.last().text, message);
    QCOMPARE(messages.last().flags, flags);
    QVERIFY(fx.peerTests(archive));
    if (damage == "none" || damage == "preamble") {
        QCOMPARE(AB::readFile(archive), damaged); // a sound archive is not rewritten
        QVERIFY(!QFile::exists(keptAs));
    } else {
        QCOMPARE(AB::readFile(keptAs), damaged);
    }
    QStringList names = fx.entryNames(archive);
    names.sort();
    QCOMPARE(names, after);
    QStringList rows = rowNames(w);
    rows.sort();
    QCOMPARE(rows, after);
    for (const auto &[name, bytes] : threeFiles) {
        if (after.contains(name))
            QCOMPARE(fx.entryBytes(archive, name), bytes);
    }
}

// A repair by request alone: the caller's report is asked and told, no message box shows, and
// no window is listed.
void TestMaintenance::repairRequestWithoutWindow()
{
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    QVERIFY(damageEntry(archive, "docs/two.txt", 2000));
    RecordingReport report;
    QCOMPARE(runRepair({archive, 0, nullptr}, report), 0);

    QCOMPARE(report.texts.size(), 2);
    QVERIFY(report.texts[0].startsWith(archive + " is damaged"));
    QVERIFY(report.texts[1].startsWith("The archive was repaired: 2 entries recovered."));
    QVERIFY(fx.peerTests(archive));
    QCOMPARE(fx.entryNames(archive), (QStringList{"one.txt", "three.txt"}));
    QVERIFY(fx.responder->messages().isEmpty());
    QCOMPARE(archiveWindows[1]->List1->count(), 0);
}

// An archive cut short cannot be opened: the message offers the repair, and Yes lists what was
// recovered; No leaves the file as it was and the window empty.
void TestMaintenance::openOffersRepair_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("yes") << int(MsgBox::Yes) << QStringList{"docs/two.txt", "one.txt"};
    QTest::newRow("no") << int(MsgBox::No) << QStringList{};
}

void TestMaintenance::openOffersRepair()
{
    QFETCH(int, answer);
    QFETCH(QStringList, rows);
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    // Cut inside the last entry's data: its directory and end record are gone.
    const QByteArray whole = AB::readFile(archive);
    const qsizetype last = whole.lastIndexOf("three.txt", whole.indexOf("PK\x01\x02"));
    const QByteArray cut = whole.left(last + 12);
    QVERIFY(AB::writeFile(fx.dir->path(), "archive.zip", cut));

    fx.responder->queueMessageReply(answer);
    if (answer == MsgBox::Yes)
        fx.responder->queueMessageReply(MsgBox::Ok);
    Form1 *w = fx.listed(archive);
    const auto &messages = fx.responder->messages();
    QVERIFY(!messages.isEmpty());
    QVERIFY2(messages[0].text.startsWith(unzipMessage(2)), qPrintable(messages[0].text));
    QVERIFY(messages[0].text.endsWith("\n\nTry to repair it?"));
    QCOMPARE(messages[0].flags, int(MsgBox::YesNo | MsgBox::Question));
    QStringList listed = rowNames(w);
    listed.sort();
    QCOMPARE(listed, rows);
    if (answer == MsgBox::No) {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(AB::readFile(archive), cut);
        return;
    }
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[1].text.startsWith("The archive was repaired: 2 entries recovered."),
             qPrintable(messages[1].text));
    QCOMPARE(AB::readFile(fx.dir->filePath("archive.damaged.zip")), cut);
    QVERIFY(fx.peerTests(archive));
}

void TestMaintenance::rename_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the work folder; empty: cancel
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension") << "B"
                                  << "B.zip";
    QTest::newRow("own extension") << "sub/C.ZIP"
                                   << "sub/C.ZIP";
    QTest::newRow("existing name") << "taken.zip" << QString();
    QTest::newRow("dangling link") << "link.zip" << QString();
    QTest::newRow("cancelled") << QString() << QString();
}

void TestMaintenance::rename()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    const QByteArray bytes = AB::readFile(archive);
    QVERIFY(AB::writeFile(fx.dir->path(), "taken.zip", "not mine"));
    QVERIFY(QFile::link(fx.dir->filePath("nowhere"), fx.dir->filePath("link.zip")));
    QVERIFY(QDir().mkpath(fx.dir->filePath("sub")));
    // The recent files: another archive, and the new name from an earlier archive of that name.
    const QString other = fx.dir->filePath("other.zip");
    const QString target = fx.dir->filePath(expected);
    addRecentFile(other);
    if (!expected.isEmpty())
        addRecentFile(target);
    Form1 *w = fx.listed(archive);
    ActiveZipOptions.zipAction = 3;
    const auto recentFiles = [] {
        QStringList entries;
        for (const auto &entry : readSection("RecentFiles"))
            entries.append(entry.second);
        return entries;
    };

    fx.responder->queueFileReply(chosen.isEmpty() ? std::nullopt
                                                  : std::optional(fx.dir->filePath(chosen)));
    const bool refused = !chosen.isEmpty() && expected.isEmpty();
    if (refused)
        fx.responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuFileItem", 7));

    QCOMPARE(fx.responder->fileRequests().size(), 1);
    const FileDialogRequest &request = fx.responder->fileRequests()[0];
    QCOMPARE(request.title, "Tarnwick: Rename archive.zip");
    QCOMPARE(request.defaultExt, "zip");
    QCOMPARE(request.initialDir, fx.dir->path() + "/");
    QCOMPARE(request.flags, 4 + 2048);
    QVERIFY(request.filters.isEmpty());
    QCOMPARE(ActiveZipOptions.zipAction, qint16(4));

    if (expected.isEmpty()) {
        QCOMPARE(fx.responder->messages().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(fx.responder->messages()[0].text,
                     fx.dir->filePath(chosen) + " already exists!");
            QCOMPARE(fx.responder->messages()[0].flags, 48);
        }
        QCOMPARE(AB::readFile(archive), bytes);
        QCOMPARE(AB::readFile(fx.dir->filePath("taken.zip")), QByteArray("not mine"));
        QVERIFY(QFileInfo(fx.dir->filePath("link.zip")).isSymLink());
        QCOMPARE(w->windowTitle(), archive);
        QCOMPARE(recentFiles(), (QStringList{archive, other}));
        return;
    }
    QVERIFY(!QFile::exists(archive));
    QCOMPARE(AB::readFile(target), bytes);
    QVERIFY(fx.responder->messages().isEmpty());
    QCOMPARE(w->windowTitle(), target);
    QCOMPARE(currentArchivePath, target);
    QCOMPARE(w->Label11->text(), QFileInfo(target).fileName());
    QCOMPARE(w->List1->count(), 3);
    // The old name leaves the list and the new one is at its top, once.
    QCOMPARE(recentFiles(), (QStringList{target, other}));
    QCOMPARE(w->menuItem("mnuRecentFile", 1)->text(), "&1 " + target);
    QCOMPARE(w->menuItem("mnuRecentFile", 2)->text(), "&2 " + other);
    QVERIFY(!w->menuItem("mnuRecentFile", 3)->isVisible());
}

// A file that went away behind the window cannot be renamed: said so, and nothing changes.
void TestMaintenance::renameRefusedByFileSystem()
{
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = fx.listed(archive);
    QVERIFY(QFile::remove(archive));
    const QString target = fx.dir->filePath("new.zip");
    fx.responder->queueFileReply(target);
    fx.responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuFileItem", 7));
    QCOMPARE(fx.responder->messages().size(), 1);
    QCOMPARE(fx.responder->messages()[0].text,
             archive + " could not be renamed to " + target + ".");
    QCOMPARE(fx.responder->messages()[0].flags, 48);
    QCOMPARE(w->windowTitle(), archive);
    QCOMPARE(currentArchivePath, archive);
    QCOMPARE(w->List1->count(), 3);
    QVERIFY(!QFile::exists(target));
}

// Another program writing the archive holds it: the rename waits for it and, when the wait runs
// out, says so and leaves the archive where it is.
void TestMaintenance::renameWaitsForAnotherWriter()
{
    const QString archive = fx.makeArchive(threeFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = fx.listed(archive);
    const int held = ::open(QFile::encodeName(archive).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    qputenv("TARNWICK_LOCK_WAIT_MS", "300");
    fx.responder->queueFileReply(fx.dir->filePath("renamed.zip"));
    fx.responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuFileItem", 7));
    qunsetenv("TARNWICK_LOCK_WAIT_MS");
    ::close(held);

    QCOMPARE(fx.responder->messages().size(), 1);
    QCOMPARE(fx.responder->messages()[0].text, zipMessage(60));
    QVERIFY(QFile::exists(archive));
    QVERIFY(!QFile::exists(fx.dir->filePath("renamed.zip")));
    QCOMPARE(w->windowTitle(), archive);
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"

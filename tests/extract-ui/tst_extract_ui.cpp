// The extract workflow driven through the archive window: the Extract command, the destination
// dialog, the Always question, the options dialog, the extraction run and viewing an entry.
#include "ArchiveBuilder.h"
#include "ModalDriver.h"
#include "RecordingReport.h"
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "WindowRows.h"

#include "engine/NameCodePage.h"
#include "engine/UnzipControl.h"
#include "platform/DataProtection.h"
#include "shared/MessageTables.h"
#include "shared/Settings.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/ExtractCommand.h"
#include "tarnwick/extract/ExtractRequest.h"
#include "tarnwick/extract/ExtractRun.h"
#include "tarnwick/extract/PrivateTemp.h"
#include "tarnwick/forms/Always.h"
#include "tarnwick/forms/Form3.h"
#include "tarnwick/forms/FormTexts.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmUnzipOpt.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/state/ProgramState.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <memory>

namespace {
using Files = QList<QPair<QString, QByteArray>>;

const Files fiveFiles{{"one.txt", "first"},
                      {"two.txt", "second"},
                      {"docs/three.txt", "third"},
                      {"four.txt", QByteArray(70000, 'f')},
                      {"five.txt", "fifth"}};

// Every file under `root`, relative, sorted.
QStringList treeOf(const QString &root)
{
    // Only files are listed, so an empty folder left behind by a run does not show. Hidden files
    // do show, which catches stray temporary files. A root that does not exist gives an empty
    // list, and missingDestination uses that to see that nothing was written.
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    // The iterator's order depends on the file system, so the sort is what lets callers compare
    // with a fixed list. Those lists must be written in the same code point order:
    // "docs/three.txt" before "five.txt", capitals before small letters.
    out.sort();
    return out;
}

QByteArray contents(const QString &path)
{
    // A file that cannot be opened reads as empty, just like a file with no bytes. The waiting
    // checks on a viewer's record count on this: they read here again and again until the file
    // turns up.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Flips the first letter of `text` where a stored entry holds it, so that entry fails its CRC.
bool damageStoredText(const QString &archive, const QByteArray &text)
{
    // The text must stand in the archive uncompressed, so callers build theirs with "-0". Only the
    // first match is changed, hence the text must not occur earlier, for instance in an entry's
    // name.
    QByteArray bytes = contents(archive);
    const qsizetype at = bytes.indexOf(text);
    // -1 means the text was not found, and 0 cannot be an entry's data because a local header
    // comes before it.
    if (at <= 0)
        return false;
    // Flipping the bit 0x20 swaps the case of an ASCII letter: 's' is 0x73 and becomes 0x53, 'S'.
    // The length stays the same, so the offsets and sizes recorded in the archive still hold and
    // the data alone is wrong.
    bytes[at] = bytes[at] ^ 0x20;
    QFile f(archive);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A stand-in program that writes its arguments, one a line, to `record`.
QString writeRecorder(const QString &folder, const QString &name, const QString &record)
{
    // The returned path can be stored as the viewer setting or found through PATH. An empty string
    // means that the script could not be written.
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // printf repeats its format for each argument, so "a b" passed as one argument stays on one
    // line and can be told from two. The redirection empties the record first, so it holds the
    // latest start only. The record's path stands in single quotes and must contain none itself.
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(record) + "'\n");
    // Closing flushes the text and gives up the write handle. Linux refuses to execute a file that
    // is still open for writing, so this has to come before any start of the script.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

// A stand-in program running `body` as a shell script.
QString writeScript(const QString &folder, const QString &name, const QByteArray &body)
{
    if (!ArchiveBuilder::writeFile(folder, name, "#!/bin/sh\n" + body))
        return {};
    // This object is never opened; it only carries the path for the permission change and the
    // return value. The script becomes executable for its owner, which is enough as the test runs
    // under the same user.
    QFile f(QDir(folder).filePath(name));
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return f.fileName();
}

QStringList recordedArguments(const QString &record)
{
    QString text = QString::fromLocal8Bit(contents(record));
    // The script ends each argument with a newline. Without this cut the split would add an empty
    // argument at the end: "a\nb\n" would give three parts instead of two.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Restores an environment variable when it goes.
class EnvGuard
{
public:
    // The old value is read in the initializers, before the body overwrites it. Programs started
    // while the guard lives inherit the new value, so the guard must outlast the start of any
    // viewer or opener that is to be found through it.
    EnvGuard(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    // A variable that was unset is unset again rather than left empty, because many readers, the
    // XDG lookups among them, have their own rule for each case.
    ~EnvGuard() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    // Only the pointer is kept, so the name has to outlive the guard; callers pass string
    // literals.
    const char *name_;
    bool had_;
    QByteArray old_;
};
// Collects the companion texts, which hold the full entry names, in the order of the rows. The
// visible row text would not do, as a long name is shortened there.
QStringList listedNames(const Form1 *window)
{
    QStringList out;
    for (int i = 0; i < window->List1->count(); ++i)
        out << window->List1->companion(i);
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows for the test of the same name, and init and cleanup run around every single row, so each
// row gets its own home, folder, responder and frame window. The unzip control and the options are
// globals that outlive a row, which is why init sets the options again.
class TestExtractUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void resetStores_data();
    void resetStores();
    void wholeArchive();
    void wholeArchiveFailure();
    void selectedRowsAndBar();
    void spaceQuestion_data();
    void spaceQuestion();
    void barFollowsTheRun_data();
    void barFollowsTheRun();
    void folderStructure_data();
    void folderStructure();
    void decryptCode_data();
    void decryptCode();
    void unwritableFileIsNamed_data();
    void unwritableFileIsNamed();
    void destinationText_data();
    void destinationText();
    void missingDestination_data();
    void missingDestination();
    void dialogLists();
    void nothingSelected();
    void emptyWindow();
    void testModeMessages();
    void testModeHostileSize();
    void optionsDialog();
    void optionsSaveWithUntrustedKey();
    void codePageListsAgain_data();
    void codePageListsAgain();
    void askBeforeReplacing_data();
    void askBeforeReplacing();
    void passwordQuestion_data();
    void passwordQuestion();
    void letterCaseTwins_data();
    void letterCaseTwins();
    void sortedRowsExtractTheirOwn_data();
    void sortedRowsExtractTheirOwn();
    void requestWithoutDialog_data();
    void requestWithoutDialog();

    void viewGuard_data();
    void viewGuard();
    void viewEntry();
    void viewShortenedAndMissingRows();
    void viewDefaultApplication_data();
    void viewDefaultApplication();
    void viewThroughDesktopOpener_data();
    void viewThroughDesktopOpener();
    void viewBackslashName();
    void failedViewOpensNoOlderCopy();
    void leftoverCopies();
    void viewerFailure_data();
    void viewerFailure();

private:
    QString makeArchive(const Files &files, const QStringList &zipArguments = {});
    Form1 *listed(const QString &archive);
    void selectEntries(Form1 *window, const QStringList &names);
    // Runs the Extract command; the destination dialog gets `destination` typed and OK pressed
    // (and Cancel too, should it stay open).
    void extractTo(Form1 *window, const QString &destination);
    void answerDialog(const QString &destination);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    // Created by init and deleted by cleanup by hand, so that it goes at a chosen point before the
    // responder and the folders.
    MDIForm1 *frame = nullptr;
    // Both flags are cleared by answerDialog and set by the callback it leaves behind. They
    // describe the latest armed dialog only, so a test reads them right after the command returns.
    bool dialogShown = false;
    bool dialogStayedOpen = false;
    // The modal windows of a test; one answer waits at a time, gone at the end of the test.
    ModalWatch modals;
    // System data and config folders that hold the MIME types and no associations.
    QTemporaryDir systemDirs;
};

void TestExtractUi::initTestCase()
{
    // A failed check in initTestCase keeps all tests from running, so a machine without the MIME
    // database gives one clear failure instead of many puzzling ones.
    QVERIFY(systemDirs.isValid());
    // The real database has to be looked up now, while XDG_DATA_DIRS still names the system's
    // folders. Later tests point that variable at systemDirs.
    const QString types = QStandardPaths::locate(QStandardPaths::GenericDataLocation, "mime",
                                                 QStandardPaths::LocateDirectory);
    QVERIFY2(!types.isEmpty(), "the MIME database is needed");
    QVERIFY(QDir().mkpath(systemDirs.filePath("data")) &&
            QDir().mkpath(systemDirs.filePath("config")));
    // Only the "mime" folder is linked. Linking the whole data folder would bring in the machine's
    // own applications, and the result of a view would then depend on what is installed.
    QVERIFY(QFile::link(types, systemDirs.filePath("data/mime")));
}

void TestExtractUi::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    // The first four members are restore, decrypt, update and password: folders are restored,
    // nothing is decrypted, no update only. Members not listed take their defaults, so replacing
    // is not asked about and the code page of names is Automatic.
    ActiveUnzipOptions = UnzipOptions{1, 0, 0, {}};
    barHoldMs = 0;
    // These tests check the run's own messages; the folder offer has its own suite.
    offerOpenFolder = false;
    frame = new MDIForm1;
    frame->resize(1000, 700);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    frame->load();
    registerExtractCommands();
}

void TestExtractUi::cleanup()
{
    // The watch stops first, so an answer that a test armed and never used cannot go to a window
    // of the next test. The frame follows while the responder and the temporary folders still
    // exist, since its windows may use them as they close.
    modals.stop();
    delete frame;
    frame = nullptr;
    responder.reset();
    dir.reset();
    home.reset();
}

QString TestExtractUi::makeArchive(const Files &files, const QStringList &zipArguments)
{
    // Every call uses the same source folder and the same archive path, so a test has one such
    // archive at a time. Additional arguments go to zip, such as "-0" to store or "-P secret" to
    // encrypt. An empty result means failure, and callers check it before they go on.
    return ArchiveBuilder::zipNewFiles(dir->filePath("source"), dir->filePath("archive.zip"), files,
                                       zipArguments);
}

Form1 *TestExtractUi::listed(const QString &archive)
{
    // Takes the route of an archive named on the command line, which lists it in the first archive
    // window. The index starts at 1. The caller does not own the returned window.
    listCommandLineArchive(archive);
    return archiveWindows[1];
}

void TestExtractUi::selectEntries(Form1 *window, const QStringList &names)
{
    // The old selection goes first, so afterwards exactly the named rows are selected, and an
    // empty list leaves none. Names are compared with the full entry names. A name that matches no
    // row is passed over in silence, so tests where that could happen check the count.
    window->List1->clearSelection();
    for (int i = 0; i < window->List1->count(); ++i) {
        if (names.contains(window->List1->companion(i)))
            window->List1->setRowSelected(i, true);
    }
}

void TestExtractUi::answerDialog(const QString &destination)
{
    // Must run before the command is sent, because the dialog holds the command up until it closes
    // and nothing else could press its buttons. The flags are cleared here so that an earlier
    // dialog does not count.
    dialogShown = false;
    dialogStayedOpen = false;
    // The destination is captured by value: the callback runs after this function has returned,
    // when a reference to the caller's text could be dead.
    modals.onNext([this, destination](QWidget *modal) {
        auto *dialog = qobject_cast<Form3 *>(modal);
        // Some other modal window came up. It is rejected as well as reported, since leaving it
        // open would keep its event loop, and with it the whole test program, waiting.
        if (!dialog) {
            QTest::qFail("the destination dialog was expected", __FILE__, __LINE__);
            qobject_cast<QDialog *>(modal)->reject();
            return;
        }
        dialogShown = true;
        dialog->ui->Text1->setText(destination);
        dialog->ui->Command1->click();
        // After an accepted OK the dialog is hidden. If it is still visible, the destination was
        // turned down, for example after a No to creating the folder, and Cancel is pressed so
        // that the command can return.
        if (dialog->isVisible()) {
            dialogStayedOpen = true;
            dialog->ui->Command2->click();
        }
    });
}

void TestExtractUi::extractTo(Form1 *window, const QString &destination)
{
    // The command runs to its end before this returns, with the dialog answered on the way. A
    // failed check in a helper leaves only the helper; the calling test still goes on to its next
    // line.
    answerDialog(destination);
    QVERIFY(runCommand(*window, "mnuActionItem", 1));
}

void TestExtractUi::resetStores_data()
{
    QTest::addColumn<bool>("chosen"); // restore off, decrypt, update and test mode on
    QTest::newRow("options off") << false;
    QTest::newRow("options on") << true;
}

// Every property the reset stores gets its value, whatever a run left there.
void TestExtractUi::resetStores()
{
    QFETCH(bool, chosen);
    UnzipControl &duz = unzipControl();
    // Fills the control with leftovers first. No number or text expected below is 7 or "old", so a
    // property the reset passes over would keep a value that stands out. DecryptCode gets text
    // because it holds a string.
    for (int p = 1; p <= 50; ++p) {
        if (p != Unzip::Action)
            duz.set(Unzip::Property(p), p == Unzip::DecryptCode ? QVariant("old") : QVariant(7));
    }
    // The password is set in both rows. With decrypt off the control must still get an empty code,
    // so the expected value of property 21 is "pw" only in the row with the options on.
    ActiveUnzipOptions = chosen ? UnzipOptions{0, 1, 1, "pw"} : UnzipOptions{1, 0, 0, "pw"};
    testMode = chosen ? 1 : 0;
    resetUnzipControl();
    // The chosen row has restore 0 but decrypt, update and test mode 1, and still one word serves
    // all four switches: the control's folder property says whether folders are dropped, the
    // opposite of restore.
    const QString on = chosen ? "true" : "false";
    const QMap<int, QString> expected{
        {34, "0"},     {5, "false"},  {19, "false"}, {20, on},      {21, chosen ? "pw" : ""},
        {4, ""},       {18, "false"}, {24, "0"},     {2, ""},       {8, "false"},
        {6, "false"},  {22, "true"},  {7, "true"},   {15, "false"}, {13, on},
        {10, "false"}, {11, "false"}, {14, "true"},  {16, "0"},     {17, ""},
        {12, on},      {3, "-1"},     {23, "1"},     {9, on},       {33, "0"},
        {28, "0"},     {29, "0"},     {30, "0"},     {27, "0"},     {31, ""},
        {32, ""},      {25, "0"},     {26, "0"},     {1, ""},       {35, "false"},
        {42, ""},      {50, "0"},     {49, "0"},     {47, "0"},     {45, "0"},
        {46, "0"}};
    // The property's number is added to both sides only so that a failure names it. A bare "0"
    // against "1" would not tell which of the many entries is wrong.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(duz.get(Unzip::Property(it.key())).toString() + " at " + QString::number(it.key()),
                 it.value() + " at " + QString::number(it.key()));
    testMode = 0;
}

void TestExtractUi::wholeArchive()
{
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    w->List1->selectAll();
    QList<int> shown;
    QObject scope; // the recording ends with the test
    // Records the bar at each finished entry. The lambda holds a reference to a local list while
    // the control outlives the test, so the connection is tied to `scope` and ends with it.
    connect(&unzipControl(), &UnzipControl::itemProgress, &scope,
            [&] { shown.append(frame->pBar.value()); });
    const QString dest = dir->filePath("all");
    QVERIFY(QDir().mkpath(dest));
    extractTo(w, dest + "/*.*");

    QVERIFY(dialogShown);
    QCOMPARE(treeOf(dest),
             (QStringList{"docs/three.txt", "five.txt", "four.txt", "one.txt", "two.txt"}));
    UnzipControl &duz = unzipControl();
    // With every row selected the run is one request for "*.*" and not one per entry. The flag and
    // the pattern together show that this path was taken.
    QCOMPARE(duz.get(Unzip::EntrySpec).toString(), "*.*");
    QVERIFY(duz.get(Unzip::AllSelected).toBool());
    QCOMPARE(itemsToDo, qint64(5));
    // No entry is counted in this path; the entries' own events leave the run's share shown.
    QVERIFY(!shown.isEmpty());
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    QCOMPARE(frame->pBar.value(), 100);
    QVERIFY(!frame->pb->isVisible());
    QVERIFY(responder->messages().isEmpty());
}

void TestExtractUi::wholeArchiveFailure()
{
    const QString archive = makeArchive(fiveFiles, {"-0"});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    // The damage comes after the listing, so the window still shows five rows and the run meets
    // the bad data only when it reads the entry.
    QVERIFY(damageStoredText(archive, "second"));
    w->List1->selectAll();
    const QString dest = dir->filePath("all");
    QVERIFY(QDir().mkpath(dest));
    responder->queueMessageReply(MsgBox::Ok);
    extractTo(w, dest);
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, unzipMessage(39));
    QCOMPARE(responder->messages()[0].flags, 48);
    // The entry that fails its CRC must leave no file, and it must not stop the others: four of
    // the five are still written.
    QVERIFY(!treeOf(dest).contains("two.txt"));
    QCOMPARE(treeOf(dest).size(), 4);
}

void TestExtractUi::selectedRowsAndBar()
{
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    selectEntries(w, {"two.txt", "four.txt"});
    QList<int> shown;
    QObject scope; // the recording ends with the test
    connect(&unzipControl(), &UnzipControl::itemProgress, &scope,
            [&] { shown.append(frame->pBar.value()); });
    const QString first = dir->filePath("first");
    QVERIFY(QDir().mkpath(first));
    extractTo(w, first + "/*.*");
    QCOMPARE(treeOf(first), (QStringList{"four.txt", "two.txt"}));
    QCOMPARE(contents(first + "/four.txt"), QByteArray(70000, 'f'));
    // Only neighbouring repeats are removed, so a bar that fell back from 100 to 50 would still be
    // seen.
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    // Each of the two rows counts for half of the run whatever its size: 50 after the first and
    // 100 after the second. By bytes, two.txt would be 6 of 70006 and the first value would be 0.
    QCOMPARE(shown, (QList<int>{50, 100}));

    // A second run handles the rows selected then, and only those.
    selectEntries(w, {"one.txt"});
    const QString second = dir->filePath("second");
    QVERIFY(QDir().mkpath(second));
    extractTo(w, second + "/*.*");
    QCOMPARE(treeOf(second), QStringList{"one.txt"});
    QVERIFY(responder->messages().isEmpty());
}

void TestExtractUi::spaceQuestion_data()
{
    QTest::addColumn<QStringList>("rows"); // empty: the whole archive
    QTest::addColumn<int>("reply");
    QTest::addColumn<QStringList>("written");
    const QStringList all{"docs/three.txt", "five.txt", "four.txt", "one.txt", "two.txt"};
    QTest::newRow("whole archive, yes") << QStringList() << int(MsgBox::Yes) << all;
    QTest::newRow("whole archive, no") << QStringList() << int(MsgBox::No) << QStringList();
    // The first row fits alone; the question weighs the whole selection before it is written.
    QTest::newRow("selection, yes") << QStringList{"two.txt", "four.txt"} << int(MsgBox::Yes)
                                    << QStringList{"four.txt", "two.txt"};
    QTest::newRow("selection, no")
        << QStringList{"two.txt", "four.txt"} << int(MsgBox::No) << QStringList();
}

// One question for the run, however many actions it takes; a No writes nothing and says
// nothing more.
void TestExtractUi::spaceQuestion()
{
    QFETCH(QStringList, rows);
    QFETCH(int, reply);
    QFETCH(QStringList, written);
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    if (rows.isEmpty())
        w->List1->selectAll();
    else
        selectEntries(w, rows);
    const QString dest = dir->filePath("all");
    QVERIFY(QDir().mkpath(dest));
    // Makes the program see 100 free bytes, whatever the disk has. two.txt with 6 bytes would fit,
    // but with four.txt the selection needs 70006, so the question must come before the first
    // entry is written.
    qputenv("TARNWICK_TEST_FREE_BYTES", "100");
    // A failed check returns from the test at once, so the variable is removed by a guard;
    // otherwise each later test would also run with 100 free bytes.
    const auto unset = qScopeGuard([] { qunsetenv("TARNWICK_TEST_FREE_BYTES"); });
    responder->queueMessageReply(reply);
    extractTo(w, dest + "/*.*");
    QCOMPARE(responder->messages().size(), 1);
    QVERIFY2(responder->messages()[0].text.contains(" but only 100 bytes is free on " + dest +
                                                    ". Extract anyway?"),
             qPrintable(responder->messages()[0].text));
    // The count of one message above and this tree belong together: after Yes the run goes through
    // without asking again, and after No not even the small two.txt that would fit is written.
    QCOMPARE(treeOf(dest), written);
}

// Bytes that deflate cannot shrink much, so that a large entry takes many reads.
QByteArray noise(int size, quint32 seed)
{
    // The bytes may start uninitialized because the loop sets every one of them.
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out) {
        // A linear congruential generator; the unsigned arithmetic wraps at 2^32, which is well
        // defined. The same seed gives the same bytes in every run, and the top byte is taken
        // because the low bits of such a generator repeat quickly. Seed 1 becomes 1103527590, and
        // shifted right by 24 that is 65, the byte 'A'.
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    return out;
}

void TestExtractUi::barFollowsTheRun_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("selected");
    // The least number of distinct values is set above what finished entries alone can give. Three
    // entries pass only two values between 0 and 100, and two entries pass one, so the 6 and 4 for
    // the large files need movement within an entry. The small rows need only their 50.
    QTest::addColumn<int>("steps"); // distinct values at least, between empty and full
    // 3 << 20 is 3145728 bytes, three MiB for each file.
    const int large = 3 << 20;
    const Files bigOnes{
        {"a.bin", noise(large, 1)}, {"b.bin", noise(large, 2)}, {"c.bin", noise(large, 3)}};
    QTest::newRow("two small rows of five") << fiveFiles << QStringList{"two.txt", "four.txt"} << 1;
    QTest::newRow("whole archive of large entries")
        << bigOnes << QStringList{"a.bin", "b.bin", "c.bin"} << 6;
    QTest::newRow("two large rows of three") << bigOnes << QStringList{"a.bin", "c.bin"} << 4;
}

// The bar shows the share of the run done: it only moves forward, and it moves within large
// entries rather than waiting for their end.
void TestExtractUi::barFollowsTheRun()
{
    QFETCH(Files, files);
    QFETCH(QStringList, selected);
    QFETCH(int, steps);
    const QString archive = makeArchive(files);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    selectEntries(w, selected);
    QList<int> shown;
    QObject scope; // the recording ends with the test
    // Both signals are recorded: one comes while an entry is being read, the other with the
    // entries themselves. The order check below runs over the two mixed, just as the user would
    // see the bar.
    const auto record = [&] { shown.append(frame->pBar.value()); };
    connect(&unzipControl(), &UnzipControl::progress, &scope, record);
    connect(&unzipControl(), &UnzipControl::itemProgress, &scope, record);
    const QString target = dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    extractTo(w, target + "/*.*");
    QCOMPARE(treeOf(target).size(), selected.size());
    QVERIFY(!shown.isEmpty());
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY2(
            shown[i] >= shown[i - 1],
            qPrintable(QString("%1 after %2 at event %3").arg(shown[i]).arg(shown[i - 1]).arg(i)));
    QCOMPARE(shown.constLast(), 100);
    // A set counts each value once, so many events at the same value do not pass for movement. 0
    // and 100 are left out because any run could show them.
    QSet<int> between;
    for (int value : std::as_const(shown)) {
        if (value > 0 && value < 100)
            between.insert(value);
    }
    QVERIFY2(between.size() >= steps, qPrintable(QString::number(between.size())));
}

void TestExtractUi::folderStructure_data()
{
    QTest::addColumn<int>("restore");
    QTest::addColumn<QString>("expected");
    QTest::newRow("restored") << 1 << "docs/three.txt";
    QTest::newRow("dropped") << 0 << "three.txt";
}

void TestExtractUi::folderStructure()
{
    QFETCH(int, restore);
    QFETCH(QString, expected);
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    ActiveUnzipOptions.restore = qint16(restore);
    selectEntries(w, {"docs/three.txt"});
    const QString dest = dir->filePath("out");
    QVERIFY(QDir().mkpath(dest));
    extractTo(w, dest + "/*.*");
    QCOMPARE(treeOf(dest), QStringList{expected});
    // The control's property is the reverse of the option: restore 1 gives false, restore 0 gives
    // true and docs/three.txt lands as three.txt.
    QCOMPARE(unzipControl().get(Unzip::DropFolders).toBool(), restore != 1);
}

void TestExtractUi::decryptCode_data()
{
    QTest::addColumn<int>("decrypt");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("extracted");
    QTest::newRow("code on") << 1 << "secret" << true;
    QTest::newRow("code off") << 0 << "secret" << false;
    QTest::newRow("wrong code") << 1 << "guess" << false;
}

void TestExtractUi::decryptCode()
{
    QFETCH(int, decrypt);
    QFETCH(QString, password);
    QFETCH(bool, extracted);
    // zip encrypts the contents but leaves the names readable, so the archive lists without a
    // password and only the extraction depends on the code.
    const QString archive =
        makeArchive({{"plain.txt", "open"}, {"hidden.txt", "locked away"}}, {"-P", "secret"});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    ActiveUnzipOptions.decrypt = qint16(decrypt);
    ActiveUnzipOptions.password = password;
    selectEntries(w, {"hidden.txt"});
    const QString dest = dir->filePath("out");
    QVERIFY(QDir().mkpath(dest));
    // No answer is queued in this test. In the row that succeeds, anything the program asks or
    // says is a failure. In the other two, questions and messages are to be expected, so the
    // responder must let them pass and the checks below judge them.
    responder->failOnUnexpected = extracted;
    extractTo(w, dest + "/*.*");

    // The password is in the options in each row but reaches the control only with decrypt at 1.
    // "code off" therefore fails although the right word is there.
    QCOMPARE(unzipControl().get(Unzip::DecryptCode).toString(),
             decrypt == 1 ? password : QString());
    if (extracted) {
        QCOMPARE(contents(dest + "/hidden.txt"), "locked away");
        QVERIFY(responder->messages().isEmpty());
    } else {
        QVERIFY(!QFile::exists(dest + "/hidden.txt"));
        QCOMPARE(responder->messages().size(), 1);
        const int code = unzipControl().get(Unzip::ResultCode).toInt();
        QVERIFY(code != 0);
        QCOMPARE(responder->messages()[0].text, "UNZIP error: " + unzipErrorLookup(code));
        // Makes sure the table has a text for this code; without this the comparison above would
        // also hold for a message with nothing after "UNZIP error: ".
        QVERIFY(!unzipErrorLookup(code).isEmpty());
        QCOMPARE(responder->messages()[0].flags, 48);
    }
}

void TestExtractUi::unwritableFileIsNamed_data()
{
    QTest::addColumn<QStringList>("selected"); // empty: every row
    QTest::newRow("whole archive") << QStringList();
    QTest::newRow("one entry") << QStringList{"docs/c.txt"};
}

// A file where the entry's folder should be: the message names the file that could not be
// written and the system's reason under the table's text.
void TestExtractUi::unwritableFileIsNamed()
{
    QFETCH(QStringList, selected);
    const QString archive = makeArchive({{"a.txt", "first"}, {"docs/c.txt", "second"}});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    if (selected.isEmpty())
        w->List1->selectAll();
    else
        selectEntries(w, selected);
    const QString dest = dir->filePath("out");
    // A plain file named "docs" stands where the folder of docs/c.txt is needed. Opening a path
    // through a file gives ENOTDIR, whatever the rights of the user, so the reason in the message
    // is known in advance.
    QVERIFY(ArchiveBuilder::writeFile(dest, "docs", "in the way"));
    responder->queueMessageReply(MsgBox::Ok);
    extractTo(w, dest + "/*.*");

    QCOMPARE(responder->messages().size(), 1);
    // The reason is built with strerror here too, so the comparison holds in any system language.
    QCOMPARE(responder->messages()[0].text,
             "UNZIP error: Error creating output file\n" + dest +
                 "/docs/c.txt: " + QString::fromLocal8Bit(strerror(ENOTDIR)));
    QCOMPARE(responder->messages()[0].flags, 48);
}

void TestExtractUi::destinationText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("passed");
    QTest::newRow("folder and *.*") << "NEW/*.*"
                                    << "NEW/";
    QTest::newRow("folder alone") << "NEW"
                                  << "NEW";
}

void TestExtractUi::destinationText()
{
    QFETCH(QString, typed);
    QFETCH(QString, passed);
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    // The folder exists beforehand, so the question about creating it does not come up and only
    // the handling of the text is tested.
    QVERIFY(QDir().mkpath(dir->filePath("NEW")));
    selectEntries(w, {"one.txt", "five.txt"});
    extractTo(w, dir->filePath(typed));
    QCOMPARE(unzipControl().get(Unzip::Destination).toString(), dir->filePath(passed));
    QCOMPARE(treeOf(dir->filePath("NEW")), (QStringList{"five.txt", "one.txt"}));
    QVERIFY(responder->messages().isEmpty());
}

void TestExtractUi::missingDestination_data()
{
    QTest::addColumn<int>("reply");
    QTest::newRow("Yes") << int(MsgBox::Yes);
    QTest::newRow("No") << int(MsgBox::No);
    QTest::newRow("Cancel") << int(MsgBox::Cancel);
}

void TestExtractUi::missingDestination()
{
    QFETCH(int, reply);
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    selectEntries(w, {"two.txt"});
    // Two levels are missing, so a Yes has to create "fresh" as well as "deeper" before anything
    // can be written.
    const QString fresh = dir->filePath("fresh/deeper");
    responder->queueMessageReply(reply);
    extractTo(w, fresh);

    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text,
             "\"" + fresh + "\" does not exist. Do you wish to create it?");
    QCOMPARE(responder->messages()[0].flags, 35);
    // Only Yes closes the dialog and starts the run. After No or Cancel the dialog stays open for
    // another destination, and answerDialog then cancels it.
    const bool yes = reply == MsgBox::Yes;
    QCOMPARE(dialogStayedOpen, !yes);
    QCOMPARE(treeOf(fresh), yes ? QStringList{"two.txt"} : QStringList{});
}

void TestExtractUi::dialogLists()
{
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form3 dialog;
    // The dialog is never shown or run here; its widgets are filled by startAt and can be read and
    // driven directly.
    dialog.startAt(archive);
    const QString folder = QFileInfo(archive).absolutePath();
    QCOMPARE(dialog.ui->Text1->text(), folder + "/*.*");
    QCOMPARE(dialog.ui->Dir1->path(), folder);
    QVERIFY(dialog.ui->File1->findItems("archive.zip", Qt::MatchExactly).size() == 1);

    // A folder change lists that folder and offers it; a file click offers the file.
    dialog.ui->Dir1->setPath(dir->filePath("source/docs"));
    QCOMPARE(dialog.ui->Text1->text(), dir->filePath("source/docs") + "/*.*");
    QCOMPARE(dialog.ui->File1->count(), 1);
    QListWidgetItem *file = dialog.ui->File1->item(0);
    // The signal is sent by hand in place of a mouse click, which would need a visible list.
    emit dialog.ui->File1->itemClicked(file);
    QCOMPARE(dialog.ui->Text1->text(), dir->filePath("source/docs/three.txt"));

    // Choosing the root volume moves the folder list there.
    dialog.ui->Drive1->setCurrentIndex(1);
    // A combo box reports a change only when its index really changes. Going to another index
    // first makes the step back to 0 a change, even if 0 was the current one all along.
    dialog.ui->Drive1->setCurrentIndex(0);
    QCOMPARE(dialog.ui->Dir1->path(), QDir::rootPath());
    QCOMPARE(dialog.ui->Text1->text(), "/*.*");
}

void TestExtractUi::nothingSelected()
{
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    const QString dest = dir->filePath("out");
    QVERIFY(QDir().mkpath(dest));

    // Asked, and each answer is taken: No, Yes with the box clear (twice), Yes with it checked.
    struct Answer
    {
        bool yes;
        bool always;
    };
    QString question;
    // The order matters. Yes with the box clear comes twice to show that a stored "0" does not
    // stop the question. Yes with the box checked has to be last, because it stores "1" and from
    // then on nothing is asked.
    for (const Answer answer :
         {Answer{false, false}, Answer{true, false}, Answer{true, false}, Answer{true, true}}) {
        w->List1->clearSelection();
        // Cleared here because only answerDialog clears it otherwise, and that is not called in
        // the round that answers No.
        dialogShown = false;
        bool asked = false;
        // References to the loop's locals are fine in this callback, since it runs inside the
        // command below, before the round ends.
        modals.onNext([&](QWidget *modal) {
            auto *always = qobject_cast<Always *>(modal);
            if (!always) {
                qobject_cast<QDialog *>(modal)->reject();
                return;
            }
            asked = true;
            question = always->ui->Label1->text();
            always->ui->Check1->setChecked(answer.always);
            // Only one answer can wait at a time, so the one for the destination dialog is armed
            // here, once the question has taken its own. It must come before the click on Yes,
            // which lets the command go on to that dialog.
            if (answer.yes)
                answerDialog(dest + "/*.*");
            (answer.yes ? always->ui->Command1 : always->ui->Command2)->click();
        });
        QVERIFY(runCommand(*w, "mnuActionItem", 1));
        QVERIFY(asked);
        QCOMPARE(dialogShown, answer.yes);
        QCOMPARE(treeOf(dest).size(), answer.yes ? 5 : 0);
        if (answer.yes) {
            QCOMPARE(readSetting("Preferences", "Always UnZip"), answer.always ? "1" : "0");
            // After Yes all rows are selected in the window itself, as if the user had chosen
            // them.
            QCOMPARE(countSelected(w->List1), 5);
        }
        // Each round starts with an empty folder, or the files of the round before would be
        // counted again.
        QDir(dest).removeRecursively();
        QVERIFY(QDir().mkpath(dest));
    }
    QCOMPARE(question, "There are no files selected for extraction. Would you like to extract the "
                       "entire contents of \"archive.zip\" ?");

    // Stored "1": every row is taken without asking.
    w->List1->clearSelection();
    extractTo(w, dest + "/*.*");
    QVERIFY(dialogShown);
    QCOMPARE(treeOf(dest).size(), 5);
}

void TestExtractUi::emptyWindow()
{
    Form1 *w = archiveWindows[1];
    QVERIFY(w->showsNoArchive());
    int opens = 0;
    // Takes the place of the Open command and only counts. As it opens no archive, the program
    // sees the same as after a cancelled Open.
    setCommandHandler("mnuFileItem", 2, [&opens](Form1 &, int) { ++opens; });
    for (int reply : {int(MsgBox::No), int(MsgBox::Yes)}) {
        responder->queueMessageReply(reply);
        // Armed although no dialog should come: if one did, it would be answered and noted in
        // dialogShown instead of blocking the test.
        answerDialog(dir->filePath("x"));
        QVERIFY(runCommand(*w, "mnuActionItem", 1));
        QCOMPARE(responder->messages().constLast().text,
                 "There is no file to UnZip.\nWould you like to select one now?");
        QCOMPARE(responder->messages().constLast().flags, 36);
        // The open was cancelled: nothing more happens.
        QVERIFY(!dialogShown);
    }
    // Two rounds but one open: No must not lead to the Open command, Yes must.
    QCOMPARE(opens, 1);
    QVERIFY(currentArchivePath.isEmpty());
    // The handler refers to the local counter, so it has to be taken out before the test returns.
    setCommandHandler("mnuFileItem", 2, {});
}

void TestExtractUi::testModeMessages()
{
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    testMode = 1;
    selectEntries(w, {"one.txt", "four.txt"});
    responder->queueMessageReply(MsgBox::Ok);
    // Calls the run directly, past the command and its dialog. In test mode the destination is not
    // used, and the check below sees that the folder was not even created.
    extractSelected(*w, dir->filePath("unused/*.*"));
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text,
             "There is no problem with the integrity of this archive.");
    QCOMPARE(responder->messages()[0].flags, 64);
    QVERIFY(!QFile::exists(dir->filePath("unused")));

    // A damaged entry: the per-entry report, then the test's own.
    QFile f(archive);
    // Overwrites the text in place. It can be found without "-0" because five bytes do not get
    // smaller by deflate and zip then stores them. The new text has the same length, so only the
    // CRC no longer matches.
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf("fifth");
    QVERIFY(at > 0);
    // Reading to the end has moved the position, so it is set back to the text before writing.
    f.seek(at);
    f.write("FIFTH");
    f.close();
    selectEntries(w, {"five.txt"});
    // Forgets the message of the intact test, so the two counted below belong to the damaged
    // entry.
    responder->clear();
    responder->queueMessageReply(MsgBox::Ok);
    responder->queueMessageReply(MsgBox::Ok);
    extractSelected(*w, QString());
    QCOMPARE(responder->messages().size(), 2);
    QCOMPARE(responder->messages()[1].text, unzipMessage(39));
    QCOMPARE(responder->messages()[1].flags, 48);
}

// Testing an archive whose entry declares 2^64 - 2 bytes once took the program down; it is
// reported like any damaged archive.
void TestExtractUi::testModeHostileSize()
{
    const QString archive = dir->filePath("large.zip");
    QFile f(archive);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // ~quint64(0) is 2^64 - 1, and one less is 2^64 - 2. Read as a signed 64-bit number that is
    // -2, so the size must not be taken as an amount to reserve or be passed through a signed
    // type.
    f.write(ArchiveBuilder::declaredSizeArchive({"large.bin"}, ~quint64(0) - 1));
    f.close();
    Form1 *w = listed(archive);
    QCOMPARE(w->List1->count(), 1);
    testMode = 1;
    w->List1->selectAll();
    responder->queueMessageReply(MsgBox::Ok);
    extractSelected(*w, QString());
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, unzipMessage(39));
}

// A key file others can read protects nothing: Save stores no password, not even in clear,
// and says so; the other choices are saved.
void TestExtractUi::optionsSaveWithUntrustedKey()
{
    // Storing a protected value first makes sure that a key file exists whose rights can then be
    // changed.
    QVERIFY(writeProtected("UnZipOptions", "DecryptCode", "hush"));
    QCOMPARE(::chmod(QFile::encodeName(DataProtection::keyFilePath()).constData(), 0644), 0);
    frmUnzipOpt options;
    QCOMPARE(options.ui->Text1->text(), QString()); // the stored one cannot be read either
    options.ui->Text1->setText("new code");
    options.ui->Check3->setChecked(true);
    responder->queueMessageReply(MsgBox::Ok);
    options.ui->Command3->click();
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, FormText::passwordNotStored());
    // Empty means that neither the new password in clear nor the earlier protected one remains
    // under this name.
    QCOMPARE(readSetting("UnZipOptions", "DecryptCode"), QString());
    QCOMPARE(readSetting("UnZipOptions", "Restore"), " 1");
}

void TestExtractUi::optionsDialog()
{
    // The numbers are stored with a leading space, and the plain "1" for Decrypt shows that the
    // form without it is read as well.
    writeSetting("UnZipOptions", "Restore", " 0");
    writeSetting("UnZipOptions", "Decrypt", "1");
    writeSetting("UnZipOptions", "Update", " 1");
    writeSetting("UnZipOptions", "AskReplace", " 1");
    QVERIFY(writeProtected("UnZipOptions", "DecryptCode", "hush"));
    writeSetting("UnZipOptions", "NameCodePage", "932");
    // The options in effect differ on purpose from the stored ones: restore is 1 here and 0 in the
    // settings. The unchecked Check3 below thus shows that the dialog fills itself from the
    // settings.
    ActiveUnzipOptions = UnzipOptions{1, 0, 0, {}};

    frmUnzipOpt options;
    QVERIFY(options.ui->Combo1->currentText().startsWith("932 "));
    QCOMPARE(options.chosenCodePage(), 932);
    QVERIFY(!options.ui->Check3->isChecked());
    QVERIFY(options.ui->Check1->isChecked());
    QVERIFY(options.ui->Check4->isChecked());
    QVERIFY(options.ui->Check5->isChecked());
    QCOMPARE(options.ui->Text1->text(), "hush");
    QVERIFY(options.ui->Text1->isEnabled());
    QCOMPARE(options.ui->Text1->echoMode(), QLineEdit::Password);
    // The code field can be used only while decrypting is on, and its text survives being disabled
    // and enabled again.
    options.ui->Check1->setChecked(false);
    QVERIFY(!options.ui->Text1->isEnabled());
    options.ui->Check1->setChecked(true);

    // Save stores the choices (the code protected) and changes nothing in effect.
    options.ui->Check3->setChecked(true);
    options.ui->Check4->setChecked(false);
    options.ui->Check5->setChecked(false);
    options.ui->Text1->setText("new code");
    options.ui->Combo1->setCurrentIndex(options.ui->Combo1->findText("1251", Qt::MatchStartsWith));
    // The dialog has to be visible for the later checks to mean something: Save must leave it open
    // and OK must close it.
    options.show();
    options.ui->Command3->click();
    QCOMPARE(readSetting("UnZipOptions", "NameCodePage"), "1251");
    QCOMPARE(ActiveUnzipOptions.nameCodePage, NameCodePage::Automatic);
    QVERIFY(options.isVisible());
    QCOMPARE(readSetting("UnZipOptions", "Restore"), " 1");
    QCOMPARE(readSetting("UnZipOptions", "Decrypt"), " 1");
    QCOMPARE(readSetting("UnZipOptions", "Update"), " 0");
    QCOMPARE(readSetting("UnZipOptions", "AskReplace"), " 0");
    // The raw setting must not be the password itself, while the protected read gives it back.
    QVERIFY(readSetting("UnZipOptions", "DecryptCode") != "new code");
    QCOMPARE(readProtected("UnZipOptions", "DecryptCode"), "new code");
    QCOMPARE(ActiveUnzipOptions.decrypt, 0);
    QCOMPARE(ActiveUnzipOptions.restore, 1);

    // OK puts them into effect and stores nothing.
    options.ui->Check3->setChecked(false);
    // The boxes are turned against what was just saved, so the next checks can tell the two apart:
    // restore becomes 0 in effect while the setting still says 1.
    options.ui->Check4->setChecked(true);
    options.ui->Check5->setChecked(true);
    options.ui->Command1->click();
    QVERIFY(!options.isVisible());
    QCOMPARE(ActiveUnzipOptions.decrypt, 1);
    QCOMPARE(ActiveUnzipOptions.update, 1);
    QCOMPARE(ActiveUnzipOptions.restore, 0);
    QCOMPARE(ActiveUnzipOptions.password, "new code");
    QCOMPARE(ActiveUnzipOptions.askReplace, 1);
    QCOMPARE(ActiveUnzipOptions.nameCodePage, 1251);
    QCOMPARE(readSetting("UnZipOptions", "Restore"), " 1");

    // A stored code page that is not offered, or none, shows Automatic.
    writeSetting("UnZipOptions", "NameCodePage", "1253");
    // A new dialog reads the settings again. 1253 is not in the list, so the choice falls back
    // instead of leaving an empty one.
    QCOMPARE(frmUnzipOpt().chosenCodePage(), NameCodePage::Automatic);
}

void TestExtractUi::codePageListsAgain_data()
{
    QTest::addColumn<bool>("fromExtractDialog"); // else from the Options menu
    QTest::newRow("Options menu") << false;
    QTest::newRow("Extract dialog's Options") << true;
}

// Choosing the code page of names lists the open archive again in it, and extraction writes
// the names so listed; the choice is in effect, not stored, until Save.
void TestExtractUi::codePageListsAgain()
{
    QFETCH(bool, fromExtractDialog);
    const QStringList names{QStringLiteral("Отчёт/мир.txt"), QStringLiteral("Привет.txt")};
    const QString archive = dir->filePath("old.zip");
    // The names are stored as bytes of code page 866 with nothing that says so. "П" is the byte
    // 0x8F there, and code page 437 shows that byte as "Å", so "Привет.txt" first appears as
    // "Åα¿óÑΓ.txt".
    QVERIFY(ArchiveBuilder::codePageArchive(archive, "cp866", names));
    Form1 *w = listed(archive);
    QVERIFY(w);
    // Automatic: bytes that are not UTF-8 read as code page 437.
    QCOMPARE(listedNames(w),
             (QStringList{QStringLiteral("ÄΓτ±Γ/¼¿α.txt"), QStringLiteral("Åα¿óÑΓ.txt")}));

    const auto choose866 = [](QWidget *modal) {
        auto *options = qobject_cast<frmUnzipOpt *>(modal);
        QVERIFY(options);
        const int index = options->ui->Combo1->findText("866", Qt::MatchStartsWith);
        // findText gives -1 for a page that is not offered, and 0 is the first item of the list;
        // neither can be the wanted choice.
        QVERIFY(index > 0);
        options->ui->Combo1->setCurrentIndex(index);
        options->ui->Command1->click();
    };
    if (fromExtractDialog) {
        w->List1->selectAll(); // else the whole archive is offered first
        // Two dialogs are nested here. The answer for the options dialog is armed before Command3
        // is clicked, because that click returns only when the options dialog has closed. Command2
        // then cancels the extract dialog, so the new listing comes from the options alone.
        modals.onNext([this, choose866](QWidget *modal) {
            auto *dialog = qobject_cast<Form3 *>(modal);
            QVERIFY(dialog);
            modals.onNext(choose866);
            dialog->ui->Command3->click();
            dialog->ui->Command2->click();
        });
        QVERIFY(runCommand(*w, "mnuActionItem", 1));
    } else {
        modals.onNext(choose866);
        QVERIFY(runCommand(*w, "mnuOptionsItem", 1));
    }
    QCOMPARE(ActiveUnzipOptions.nameCodePage, 866);
    QCOMPARE(listedNames(w), names);
    QCOMPARE(readSetting("UnZipOptions", "NameCodePage"), QString());

    w->List1->selectAll();
    const QString dest = dir->filePath("out");
    QVERIFY(QDir().mkpath(dest));
    extractTo(w, dest);
    // The files must carry the names as listed now. The list works as the expected tree because it
    // is already in sorted order.
    QCOMPARE(treeOf(dest), names);
    QCOMPARE(contents(dest + "/" + names[1]), names[1].toUtf8());
}

void TestExtractUi::askBeforeReplacing_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<QList<int>>("replies"); // one per question asked
    QTest::addColumn<QStringList>("after");  // a.txt and b.txt once the run is over
    const QString n1 = "new one", n2 = "new two", o = "old";
    QTest::newRow("off: replaced unasked") << false << QList<int>{} << QStringList{n1, n2};
    QTest::newRow("yes, then no") << true << QList<int>{ReplaceReply::Yes, ReplaceReply::No}
                                  << QStringList{n1, o};
    QTest::newRow("no, then yes") << true << QList<int>{ReplaceReply::No, ReplaceReply::Yes}
                                  << QStringList{o, n2};
    QTest::newRow("yes to all") << true << QList<int>{ReplaceReply::YesToAll}
                                << QStringList{n1, n2};
    QTest::newRow("no to all") << true << QList<int>{ReplaceReply::NoToAll} << QStringList{o, o};
}

// With the option on, each existing file is asked about, with both files' sizes and dates;
// the "to all" answers hold for the rest of the run.
void TestExtractUi::askBeforeReplacing()
{
    QFETCH(bool, ask);
    QFETCH(QList<int>, replies);
    QFETCH(QStringList, after);
    const QString archive = makeArchive({{"a.txt", "new one"}, {"b.txt", "new two"}});
    QVERIFY(!archive.isEmpty());
    const QString dest = dir->filePath("out");
    for (const char *name : {"a.txt", "b.txt"})
        QVERIFY(ArchiveBuilder::writeFile(dest, name, "old"));
    // A fixed time for the existing files makes the date in the question predictable.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
    for (const char *name : {"a.txt", "b.txt"}) {
        QFile f(dest + "/" + name);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Qt can set a file's time only while the file is open.
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // The fifth member is askReplace, the only option that differs between the rows.
    ActiveUnzipOptions = UnzipOptions{1, 0, 0, {}, qint16(ask ? 1 : 0)};
    Form1 *w = listed(archive);
    w->List1->selectAll();
    for (int reply : replies)
        responder->queueReplaceReply(reply);
    extractTo(w, dest + "/*.*");

    // Both checks are needed to show that the replies and questions match: as many questions as
    // replies, and no reply left over. A "to all" answer has one reply for two files.
    QCOMPARE(responder->replaceQuestions().size(), replies.size());
    QCOMPARE(responder->pendingReplies(), 0);
    if (!replies.isEmpty()) {
        const QString first = responder->replaceQuestions().first();
        QVERIFY2(first.contains(dest + "/a.txt"), qPrintable(first));
        // "old" has 3 bytes and "new one" has 7, so the different sizes show that each side of the
        // question describes its own file.
        QVERIFY2(first.contains("Existing file: 3 bytes, modified " +
                                QLocale::system().toString(old, QLocale::ShortFormat)),
                 qPrintable(first));
        QVERIFY2(first.contains("File in the archive: 7 bytes"), qPrintable(first));
    }
    QStringList found;
    for (const char *name : {"a.txt", "b.txt"}) {
        QFile f(dest + "/" + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        found << QString::fromLatin1(f.readAll());
    }
    QCOMPARE(found, after);
}

void TestExtractUi::letterCaseTwins_data()
{
    QTest::addColumn<QString>("companion"); // what the selected row's companion entry says
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("upper-case twin") << "README.txt" << QByteArray("upper");
    QTest::newRow("lower-case twin") << "readme.txt" << QByteArray("lower");
    // No entry is named so: letter case is ignored, and the first of the twins answers.
    QTest::newRow("neither, case-blind") << "ReadMe.TXT" << QByteArray("upper");
}

void TestExtractUi::sortedRowsExtractTheirOwn_data()
{
    QTest::addColumn<int>("order");
    QTest::newRow("by name") << 0;
    QTest::newRow("by size") << 1;
}

// After a sort the rows are no longer in the archive's order: the selected rows still extract
// exactly their own entries.
void TestExtractUi::sortedRowsExtractTheirOwn()
{
    QFETCH(int, order);
    // The archive's order agrees with neither sorted order below. The sizes are all different,
    // which leaves no ties in the sort by size.
    const QString archive = makeArchive({{"b/zeta.txt", QByteArray(2, 'z')},
                                         {"alpha.txt", QByteArray(30, 'a')},
                                         {"c/mid.txt", QByteArray(20, 'm')},
                                         {"d/alpha.txt", QByteArray(1, 'd')}});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    w->sortItemClicked(order);
    // Names are sorted without their folders: both alpha.txt come first, then mid.txt and
    // zeta.txt. By size the order is 1, 2, 20 and 30 bytes.
    const QStringList byName{"d/alpha.txt", "alpha.txt", "c/mid.txt", "b/zeta.txt"};
    const QStringList bySize{"d/alpha.txt", "b/zeta.txt", "c/mid.txt", "alpha.txt"};
    QCOMPARE(companions(w), order == 0 ? byName : bySize);
    selectRows(w, {1, 2});

    const QString out = dir->filePath("out");
    QVERIFY(QDir().mkpath(out));
    extractTo(w, out);
    QCOMPARE(treeOf(out), order == 0 ? (QStringList{"alpha.txt", "c/mid.txt"})
                                     : (QStringList{"b/zeta.txt", "c/mid.txt"}));
    QCOMPARE(contents(out + "/c/mid.txt"), QByteArray(20, 'm'));
}

// Two entries that differ in letter case alone: the selected row's own entry is extracted and
// viewed, not its twin.
void TestExtractUi::letterCaseTwins()
{
    QFETCH(QString, companion);
    QFETCH(QByteArray, expected);
    // Both twins are first written side by side into the source folder, so the test needs a file
    // system that tells letter case apart.
    const QString archive =
        makeArchive({{"README.txt", "upper"}, {"readme.txt", "lower"}, {"other.txt", "other"}});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    QCOMPARE(w->List1->companion(0), QString("README.txt"));
    QCOMPARE(w->List1->companion(1), QString("readme.txt"));
    const int row = companion == "readme.txt" ? 1 : 0;
    // For the first two rows of data this writes the name the row already has. For the third, row
    // 0 then says "ReadMe.TXT", which no entry matches exactly, and the search ignoring case has
    // to find one.
    renameRowEntry(w, row, companion);
    w->List1->clearSelection();
    w->List1->setRowSelected(row, true);
    // Makes the row current without touching the selection, which was set just before.
    w->List1->setCurrentRow(row, QItemSelectionModel::NoUpdate);

    const QString out = dir->filePath("out");
    QVERIFY(QDir().mkpath(out));
    extractTo(w, out);
    const QString name = expected == "upper" ? "README.txt" : "readme.txt";
    QCOMPARE(treeOf(out), QStringList{name});
    QCOMPARE(contents(out + "/" + name), expected);

    const QString record = dir->filePath("viewer.args");
    writeSetting("Preferences", "Viewer", writeRecorder(dir->path(), "viewer", record));
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    const QString copy = privateTempFolder() + name;
    // The viewer is a process of its own and the command does not wait for it, so its record is
    // polled for.
    QTRY_COMPARE(recordedArguments(record), QStringList{copy});
    QCOMPARE(contents(copy), expected);
    QVERIFY(responder->messages().isEmpty());
}

void TestExtractUi::requestWithoutDialog_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("test");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("told");
    const QString intact = "There is no problem with the integrity of this archive.";
    QTest::newRow("named entries")
        << false << QStringList{"docs/three.txt", "one.txt"} << false << false
        << QStringList{"docs/three.txt", "one.txt"} << QStringList{};
    QTest::newRow("a name gone is passed over")
        << false << QStringList{"gone.txt", "two.txt"} << false << false << QStringList{"two.txt"}
        << QStringList{};
    QTest::newRow("whole archive")
        << true << QStringList{} << false << false
        << QStringList{"docs/three.txt", "five.txt", "four.txt", "one.txt", "two.txt"}
        << QStringList{};
    QTest::newRow("test intact") << true << QStringList{} << true << false << QStringList{}
                                 << QStringList{intact};
    // Two texts are expected for one damaged entry: the report for the entry and the result of the
    // whole test, both beginning with the same table text.
    QTest::newRow("test damaged entry")
        << false << QStringList{"five.txt"} << true << true << QStringList{}
        << QStringList{unzipMessage(39), unzipMessage(39)};
}

// Extraction and test run from a request alone: no window lists the archive, no dialog or
// message box shows, and everything the run tells goes to the caller's report.
void TestExtractUi::requestWithoutDialog()
{
    QFETCH(bool, whole);
    QFETCH(QStringList, entries);
    QFETCH(bool, test);
    QFETCH(bool, damaged);
    QFETCH(QStringList, written);
    QFETCH(QStringList, told);
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    // The file object lives only in this block, so the change is flushed and the file closed
    // before the run opens the archive.
    if (damaged) {
        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qsizetype at = f.readAll().indexOf("fifth");
        QVERIFY(at > 0);
        f.seek(at);
        f.write("FIFTH");
    }
    ExtractRequest request;
    request.archive = archive;
    request.wholeArchive = whole;
    request.entries = entries;
    request.destination = dir->filePath("out");
    request.options = UnzipOptions{1, 0, 0, {}};
    request.test = test;
    QVERIFY(QDir().mkpath(request.destination));

    RecordingReport report;
    runExtract(request, report);

    QCOMPARE(treeOf(request.destination), written);
    QCOMPARE(report.texts.size(), told.size());
    // Only the beginning is compared, so details such as a file's name may follow the table's
    // text.
    for (int i = 0; i < told.size(); ++i)
        QVERIFY2(report.texts[i].startsWith(told[i]), qPrintable(report.texts[i]));
    if (!written.isEmpty())
        QVERIFY(!report.shares.isEmpty());
    // The frame exists but takes no part: its bar stays at 0, no message is shown and the first
    // window lists nothing. Progress and texts are found in the report alone.
    QCOMPARE(frame->pBar.value(), 0);
    QVERIFY(responder->messages().isEmpty());
    QCOMPARE(archiveWindows[1]->List1->count(), 0);
}

void TestExtractUi::viewGuard_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("flags");
    QTest::newRow("two") << QStringList{"one.txt", "two.txt"}
                         << "You must have only one file selected to view." << 48;
    QTest::newRow("none") << QStringList{} << "You must first select a file to view." << 64;
}

void TestExtractUi::viewGuard()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, text);
    QFETCH(int, flags);
    const QString archive = makeArchive(fiveFiles);
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    selectEntries(w, selected);
    responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, text);
    QCOMPARE(responder->messages()[0].flags, flags);
    // List2 remembers the copies made for viewing; a refused view must not add one.
    QCOMPARE(w->List2->count(), 0);
}

void TestExtractUi::viewEntry()
{
    const QString archive = makeArchive({{"top.txt", "top"}, {"docs/readme.txt", "read me"}});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    const QString record = dir->filePath("viewer.args");
    // The space in the program's name and the one in "a b" check that the setting is split by its
    // quotes and not at each space.
    const QString viewer = writeRecorder(dir->path(), "my viewer", record);
    QVERIFY(!viewer.isEmpty());
    writeSetting("Preferences", "Viewer", "\"" + viewer + "\" --title \"a b\"");

    selectEntries(w, {"docs/readme.txt"});
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    const QString folder = privateTempFolder();
    QVERIFY(folder.startsWith(home->runtimeDir() + "/"));
    // Qt keeps the rights of the group and of others in the two lowest hex digits, so this mask
    // asks that neither can read, write or enter the folder with the copies.
    QCOMPARE(QFileInfo(folder).permissions() & 0x0077, 0);
    const QString copy = folder + "readme.txt";
    QCOMPARE(contents(copy), "read me");
    // The options from the setting come first and the path of the copy last, with "a b" as a
    // single argument.
    QTRY_COMPARE(recordedArguments(record), (QStringList{"--title", "a b", copy}));
    QCOMPARE(treeOf(folder), QStringList{"readme.txt"});

    // Twice by double-click: remembered twice, deleted once when the window closes.
    QFile::remove(record);
    w->List1->setCurrentRow(w->List1->selectedRows().front());
    emit w->List1->doubleClicked(w->List1->currentIndex());
    QTRY_VERIFY(QFile::exists(record));
    // The second view writes the same file again, so the list holds the same path twice. Closing
    // the window must cope with the second one when the file is already deleted.
    QCOMPARE(w->List2->count(), 2);
    QCOMPARE(w->List2->item(1)->text(), copy);
    // Another window is opened first, so that the one being closed is not the last archive window.
    newArchiveWindow();
    w->subWindow()->close();
    QVERIFY(!QFile::exists(copy));
    QVERIFY(responder->messages().isEmpty());
}

void TestExtractUi::viewShortenedAndMissingRows()
{
    // 7 characters for the folder, 70 for the name and 4 for the ending make 81, too long to be
    // shown whole. The row then has "..." in its text, and only its companion entry can lead to
    // the file.
    const QString longName = "folder/" + QString(70, 'n') + ".txt";
    const QString archive = makeArchive({{"short.txt", "short"}, {longName, "long one"}});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    const QString record = dir->filePath("viewer.args");
    writeSetting("Preferences", "Viewer", writeRecorder(dir->path(), "viewer", record));
    int row = 0;
    while (row < w->List1->count() && w->List1->companion(row) != longName)
        ++row;
    QVERIFY(row < w->List1->count());
    QVERIFY(w->List1->rowText(row).contains("..."));

    // The shortened row opens its own entry, not the one the control reported last.
    selectEntries(w, {longName});
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    const QString copy = privateTempFolder() + QString(70, 'n') + ".txt";
    QTRY_COMPARE(recordedArguments(record), QStringList{copy});
    QCOMPARE(contents(copy), "long one");

    // A row whose entry has gone from the archive opens nothing.
    QFile::remove(record);
    renameRowEntry(w, row, "folder/gone.txt");
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    QCOMPARE(w->List2->count(), 1);
    // Nothing can be waited for when nothing should happen. The pause gives a viewer started by
    // mistake the time to write its record before its absence is checked.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(record));
}

void TestExtractUi::viewDefaultApplication_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("byOpener");
    QTest::newRow("text file") << "notes.txt" << QByteArray("plain words") << true;
    QTest::newRow("ends in EXE") << "setup.EXE" << QByteArray("plain words") << false;
    QTest::newRow("shell script") << "run.sh" << QByteArray("echo hi") << false;
    QTest::newRow("script header") << "tool.txt" << QByteArray("#!/bin/sh\necho hi\n") << false;
    // The literal is split after \x7f on purpose: a hex escape takes every hex digit that follows,
    // and the E of "ELF" is one.
    QTest::newRow("ELF header") << "blob.txt"
                                << QByteArray("\x7f"
                                              "ELF\x02\x01")
                                << false;
    QTest::newRow("desktop entry") << "app.desktop" << QByteArray("[Desktop Entry]\n") << false;
    // A text type to the opener, yet one it would run.
    QTest::newRow("Python script") << "tool.py" << QByteArray("print(1)\n") << false;
    QTest::newRow("no association") << "data.qqzz" << QByteArray("\x01\x02\x03\x04") << false;
}

void TestExtractUi::viewDefaultApplication()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, data);
    QFETCH(bool, byOpener);
    // Only the temporary home's associations count: text files have an application.
    EnvGuard dataDirs("XDG_DATA_DIRS", QFile::encodeName(systemDirs.filePath("data")));
    EnvGuard configDirs("XDG_CONFIG_DIRS", QFile::encodeName(systemDirs.filePath("config")));
    QVERIFY(ArchiveBuilder::writeFile(home->configDir(), "mimeapps.list",
                                      "[Default Applications]\ntext/plain=editor.desktop\n"));
    // The desktop opener and the viewer are both stand-ins that record what they were given.
    const QString bin = dir->filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString opened = dir->filePath("opener.args");
    const QString viewed = dir->filePath("viewer.args");
    QVERIFY(!writeRecorder(bin, "xdg-open", opened).isEmpty());
    EnvGuard path("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));
    writeSetting("Preferences", "Viewer", writeRecorder(dir->path(), "viewer", viewed));
    writeSetting("Preferences", "Viewer Default", "1");

    const QString archive = makeArchive({{entry, data}, {"other.txt", "x"}});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    selectEntries(w, {entry});
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    const QString copy = privateTempFolder() + entry;
    // Files that could be run go to the viewer, which only reads them, even though the default
    // application is preferred. Both records are checked: one program got the copy, and the other
    // was not started.
    const QString used = byOpener ? opened : viewed;
    QTRY_COMPARE(recordedArguments(used), QStringList{copy});
    QVERIFY(!QFile::exists(byOpener ? viewed : opened));
}

void TestExtractUi::viewThroughDesktopOpener_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("shown"); // the text window's text; empty: the opener has it
    QTest::newRow("text file") << "notes.txt" << QByteArray("plain words") << QString();
    QTest::newRow("shell script") << "run.sh" << QByteArray("echo hi\n") << "echo hi\n";
    // The text window shows control bytes as dots: 0x7f, 0x02 and 0x01 each become one, so the six
    // bytes read ".ELF..".
    QTest::newRow("ELF header") << "blob"
                                << QByteArray("\x7f"
                                              "ELF\x02\x01")
                                << ".ELF..";
    // Known to the MIME database by name only: no header gives them away.
    QTest::newRow("Java archive") << "game.jar" << QByteArray("PK\x03\x04") << "PK..";
    QTest::newRow("Python in capitals") << "TOOL.PY" << QByteArray("print(1)\n") << "print(1)\n";
    QTest::newRow("Perl script") << "tool.pl" << QByteArray("print 1;\n") << "print 1;\n";
    QTest::newRow("AppImage") << "App.AppImage" << QByteArray("AI\x02") << "AI.";
}

// With no viewer set the desktop opener stands in, and a program file never reaches it.
void TestExtractUi::viewThroughDesktopOpener()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, data);
    QFETCH(QString, shown);
    const QString bin = dir->filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString opened = dir->filePath("opener.args");
    QVERIFY(!writeRecorder(bin, "xdg-open", opened).isEmpty());
    EnvGuard path("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));

    const QString archive = makeArchive({{entry, data}, {"other.txt", "x"}});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    selectEntries(w, {entry});
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    const QString copy = privateTempFolder() + entry;
    QWidget *textView = nullptr;
    // The text window belongs to the program itself and is already there when the command returns,
    // so it is looked up by object name without waiting. Hidden ones do not count.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "TextView" && top->isVisible())
            textView = top;
    }
    if (shown.isEmpty()) {
        QTRY_COMPARE(recordedArguments(opened), QStringList{copy});
        QVERIFY(!textView);
        return;
    }
    QVERIFY(textView);
    QCOMPARE(textView->windowTitle(), entry + " - Tarnwick");
    QCOMPARE(textView->findChild<QPlainTextEdit *>()->toPlainText(), shown);
    // Closed so that the search in a later row cannot take this window for its own.
    textView->close();
    QTest::qWait(200);
    QVERIFY(!QFile::exists(opened));
}

void TestExtractUi::viewBackslashName()
{
    const QString archive = dir->filePath("back.zip");
    // Python is used to get a backslash into an entry's name. The four backslashes here are two in
    // the Python text, and Python makes one of them, so the entry is called docs\readme.txt.
    const auto made =
        ArchiveBuilder::run("python3", {"-c",
                                        "import sys, zipfile\n"
                                        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                        "    z.writestr('top.txt', 'top')\n"
                                        "    z.writestr('docs\\\\readme.txt', 'read me')\n",
                                        archive});
    QCOMPARE(made.exitCode, 0);
    Form1 *w = listed(archive);
    const QString record = dir->filePath("viewer.args");
    writeSetting("Preferences", "Viewer", writeRecorder(dir->path(), "viewer", record));
    selectEntries(w, {"docs\\readme.txt"});
    // selectEntries passes over unknown names, so this makes sure that the listing kept the
    // backslash and the row was found.
    QCOMPARE(countSelected(w->List1), 1);
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    // The backslash counts as a folder separator for the copy, which is named readme.txt alone.
    const QString copy = privateTempFolder() + "readme.txt";
    QTRY_COMPARE(recordedArguments(record), QStringList{copy});
    QCOMPARE(w->List2->item(0)->text(), copy);
    newArchiveWindow();
    w->subWindow()->close();
    QVERIFY(!QFile::exists(copy));
}

// A copy of the same name from an earlier view is not the entry that just failed.
void TestExtractUi::failedViewOpensNoOlderCopy()
{
    const QString record = dir->filePath("viewer.args");
    writeSetting("Preferences", "Viewer", writeRecorder(dir->path(), "viewer", record));
    const QString archive = makeArchive({{"readme.txt", "first archive"}}, {"-0"});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    selectEntries(w, {"readme.txt"});
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    const QString copy = privateTempFolder() + "readme.txt";
    QTRY_COMPARE(recordedArguments(record), QStringList{copy});

    // The archive changes under the window: its entry now fails its CRC.
    QVERIFY(damageStoredText(archive, "first archive"));
    // The record goes, but the copy from the first view stays in the temporary folder. That is the
    // file a failed extraction could be mistaken to have written.
    QFile::remove(record);
    responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, unzipMessage(39));
    QTest::qWait(200);
    QVERIFY(!QFile::exists(record));
}

// Copies a crashed or killed run left go at the next start; a running program keeps its own.
void TestExtractUi::leftoverCopies()
{
    const QString own = privateTempFolder();
    QVERIFY(!own.isEmpty());
    QVERIFY(ArchiveBuilder::writeFile(own, "mine.txt", "viewed now"));
    // The folder's path ends in a slash. Without the cut, path() would give the folder itself and
    // not its parent, where every running program has a folder and a lock.
    const QString shared = QFileInfo(own.chopped(1)).path();

    // A process that has ended: its lock names it, its copies stay behind.
    QProcess ended;
    qint64 endedPid = 0;
    // The id must be noted when the process starts, as QProcess gives 0 once it has ended.
    connect(&ended, &QProcess::started, &ended, [&] { endedPid = ended.processId(); });
    ended.start("true", {});
    QVERIFY(ended.waitForFinished());
    QVERIFY(endedPid > 0);
    const QString dead = QString::number(endedPid);
    QVERIFY(ArchiveBuilder::writeFile(shared + "/" + dead, "left.txt", "crashed"));
    {
        // Our own lock's text, with the ended process's id in its first line.
        QLockFile sample(dir->filePath("sample.lock"));
        QVERIFY(sample.tryLock(0));
        QByteArray text = contents(dir->filePath("sample.lock"));
        // The first line of a QLockFile is the process id. Replacing only that line, and keeping
        // the text from its newline on, leaves a lock of this machine whose owner no longer runs.
        text = dead.toLatin1() + text.mid(text.indexOf('\n'));
        QVERIFY(ArchiveBuilder::writeFile(shared, dead + ".lock", text));
    }
    // A folder without a lock, and a loose copy of an older run.
    QVERIFY(ArchiveBuilder::writeFile(shared + "/77777777", "old.txt", "old"));
    QVERIFY(ArchiveBuilder::writeFile(shared, "loose.txt", "older"));
    // Another running program's folder: its lock is held.
    QLockFile running(shared + "/88888888.lock");
    QVERIFY(running.tryLock(0));
    QVERIFY(ArchiveBuilder::writeFile(shared + "/88888888", "open.txt", "in use"));

    const QString mine = QFileInfo(own.chopped(1)).fileName();
    QStringList kept{mine + ".lock", mine + "/mine.txt", "88888888.lock", "88888888/open.txt"};
    // The test's own folder is named at run time, so whether it comes before "88888888" is not
    // known in advance; sorting puts the list in the order treeOf uses.
    kept.sort();
    removeLeftoverCopies();
    QCOMPARE(treeOf(shared), kept);

    // Once that program ends, its folder goes too.
    running.unlock();
    removeLeftoverCopies();
    QCOMPARE(treeOf(shared), (QStringList{mine + ".lock", mine + "/mine.txt"}));
    // The cleaning must not make the program move to a new folder while copies of its own are
    // open.
    QCOMPARE(privateTempFolder(), own);
}

void TestExtractUi::viewerFailure_data()
{
    QTest::addColumn<QString>("viewer"); // a script's name; empty: the desktop opener
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("reason"); // %1: the copy
    // The reason is left empty because its wording comes from the system. The test then asks only
    // that the program's path is followed by some text.
    QTest::newRow("missing viewer")
        << "absent-viewer" << QByteArray() << "The viewer could not be started." << QString();
    QTest::newRow("viewer says why")
        << "viewer" << QByteArray("echo 'cannot show it' >&2\nexit 5\n")
        << "The viewer could not show the file."
        << "%1: cannot show it";
    QTest::newRow("silent viewer")
        << "viewer" << QByteArray("exit 7\n") << "The viewer could not show the file."
        << "%1: ended with exit code 7";
    // The shell puts the copy's path in place of $1, so the path appears twice in the message.
    // QString::arg replaces each %1, which makes one call enough for both.
    QTest::newRow("no application")
        << QString()
        << QByteArray("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
        << "No application could open the file."
        << "%1: xdg-open: no method available for opening '%1'";
}

// A viewer that cannot start or ends with an error says so, naming the file and the reason.
void TestExtractUi::viewerFailure()
{
    QFETCH(QString, viewer);
    QFETCH(QByteArray, script);
    QFETCH(QString, first);
    QFETCH(QString, reason);
    const QString bin = dir->filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    // For "absent-viewer" this is the path of a file that is never written, and it is stored as
    // the viewer just the same. The other rows replace it with the path of their script.
    QString program = QDir(bin).filePath(viewer);
    if (viewer.isEmpty())
        program = writeScript(bin, "xdg-open", script);
    else if (!script.isEmpty())
        program = writeScript(bin, viewer, script);
    QVERIFY(!program.isEmpty());
    EnvGuard path("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));
    if (!viewer.isEmpty())
        writeSetting("Preferences", "Viewer", program);

    const QString archive = makeArchive({{"notes.txt", "plain words"}, {"other.txt", "x"}});
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    selectEntries(w, {"notes.txt"});
    responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*w, "mnuViewItem", 0));
    // The start of the viewer and its end with an error are learned after the command has
    // returned, so the message is waited for. The reply is queued before the command for the same
    // reason.
    QTRY_COMPARE(responder->messages().size(), 1);
    const QStringList lines = responder->messages()[0].text.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], first);
    if (reason.isEmpty())
        QVERIFY2(lines[1].startsWith(program + ": ") && lines[1].size() > program.size() + 2,
                 qPrintable(lines[1]));
    else
        QCOMPARE(lines[1], reason.arg(privateTempFolder() + "notes.txt"));
    QCOMPARE(responder->messages()[0].flags, int(MsgBox::Exclamation));
}

// QTEST_MAIN creates the application object and runs the slots. The moc output is included by hand
// because the Q_OBJECT class is declared in a .cpp file. The members defined below belong to the
// same class, and their place in the file has no influence on the order of the tests.
QTEST_MAIN(TestExtractUi)
#include "tst_extract_ui.moc"

void TestExtractUi::passwordQuestion_data()
{
    QTest::addColumn<bool>("aes");            // made by 7zz with AES-256, else by zip -P
    // One answer per question asked, so the length of the list is also the expected number of
    // questions.
    QTest::addColumn<QStringList>("answers"); // "use:CODE", "all:CODE", "skip", "cancel"
    QTest::addColumn<QStringList>("written");
    const QStringList both{"a.txt", "b.txt"};
    QTest::newRow("zip, for all") << false << QStringList{"all:secret"} << both;
    QTest::newRow("aes, for all") << true << QStringList{"all:secret"} << both;
    // "use:guess" fails for a.txt and the question comes again. "all:secret" opens a.txt and is
    // kept, so b.txt is not asked about: two questions in all.
    QTest::newRow("zip, wrong then right")
        << false << QStringList{"use:guess", "all:secret"} << both;
    // A wrong password given for all entries must not be kept; a.txt brings a second question just
    // as with "use".
    QTest::newRow("aes, wrong then right")
        << true << QStringList{"all:guess", "all:secret"} << both;
    QTest::newRow("aes, each entry") << true << QStringList{"use:secret", "use:secret"} << both;
    QTest::newRow("zip, skip one")
        << false << QStringList{"skip", "use:secret"} << QStringList{"b.txt"};
    QTest::newRow("aes, skip one")
        << true << QStringList{"skip", "use:secret"} << QStringList{"b.txt"};
    QTest::newRow("cancel") << false << QStringList{"cancel"} << QStringList{};
}

// An entry no decrypt code opens brings the password question; the answer is retried, kept
// for the run when meant for every entry, and a skipped entry is named at the end.
void TestExtractUi::passwordQuestion()
{
    QFETCH(bool, aes);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, written);
    const Files files{{"a.txt", "first secret"}, {"b.txt", "second secret"}};
    QString archive;
    if (aes) {
        const QString source = dir->filePath("source");
        for (const auto &f : files)
            QVERIFY(ArchiveBuilder::writeFile(source, f.first, f.second));
        archive = dir->filePath("archive.zip");
        QProcess p;
        // Running in the source folder lets the files be given without a path, so the entries are
        // called a.txt and b.txt as in the archive made by zip.
        p.setWorkingDirectory(source);
        p.start("7zz", {"a", "-tzip", "-mem=AES256", "-psecret", archive, "a.txt", "b.txt"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
    } else {
        archive = makeArchive(files, {"-P", "secret"});
    }
    QVERIFY(!archive.isEmpty());
    Form1 *w = listed(archive);
    // No code is given in advance, so the first encrypted entry has to bring up the question.
    ActiveUnzipOptions.decrypt = 0;
    w->List1->selectAll();
    for (const QString &a : answers) {
        PasswordQuestionAnswer answer;
        // The replies are 1 to try the password, 2 to skip the entry and 3 to cancel the run.
        answer.reply = a == "skip" ? 2 : a == "cancel" ? 3 : 1;
        // Takes what follows the colon: "use:guess" gives "guess", and "skip" without a colon
        // gives an empty password.
        answer.password = a.section(':', 1);
        answer.forAll = a.startsWith("all:");
        responder->queuePasswordAnswer(answer);
    }
    const bool skipping = answers.contains("skip");
    // Only a skipped entry brings a closing message, so only then is a reply queued. After a
    // cancel nothing more is said.
    if (skipping)
        responder->queueMessageReply(MsgBox::Ok);
    const QString dest = dir->filePath("out");
    QVERIFY(QDir().mkpath(dest));
    extractTo(w, dest + "/*.*");

    QCOMPARE(responder->passwordQuestions().size(), answers.size());
    QVERIFY(responder->passwordQuestions()[0].contains("a.txt"));
    // Every queued answer must have been used, the one for the closing message included.
    QCOMPARE(responder->pendingReplies(), 0);
    QCOMPARE(treeOf(dest), written);
    for (const auto &f : files) {
        if (written.contains(f.first))
            QCOMPARE(contents(dest + "/" + f.first), QString::fromLatin1(f.second));
    }
    QCOMPARE(responder->messages().size(), skipping ? 1 : 0);
    if (skipping) {
        QCOMPARE(responder->messages()[0].text, "These entries were skipped:\na.txt");
        QCOMPARE(responder->messages()[0].flags, int(MsgBox::Information));
    }
}

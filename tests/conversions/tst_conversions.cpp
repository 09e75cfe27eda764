// The two conversions driven through the archive window: the PKZIP.EXE rewrite with its backup,
// and the self-extracting program, each run by stand-in DOS programs through the real launcher.
#include "ArchiveBuilder.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/StartUp.h"
#include "tarnwick/conversions/DosLauncher.h"
#include "tarnwick/conversions/RunAndWait.h"
#include "tarnwick/extract/ResetUnzip.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
using Files = QList<QPair<QString, QByteArray>>;

const Files threeFiles{{"one.txt", "first"}, {"docs/two.txt", "second"}, {"three", "third"}};

// A stand-in for PKZIP.EXE: records its working folder, its arguments and what it found (the
// files to pack, whether the backup was there), then packs the files of the pattern's folder
// with zip -j under the archive name; with no files it makes nothing, as zip does.
const char pkzipScript[] = R"sh(#!/bin/sh
{ pwd; printf '%s\n' "$@"; } > "$RECORD"
dir=${2%/\*.\*}
ls -A "$dir" > "$RECORD.files"
[ -e "${1%???}bak" ] && echo backup > "$RECORD.seen"
cd "$dir" && [ -n "$(ls -A)" ] && zip -q -j "$1" ./*
exit 0
)sh";

// A stand-in for ZIP2EXE.EXE: records, then writes NAME.EXE (a copy of the archive) in the
// working folder.
const char zip2exeScript[] = R"sh(#!/bin/sh
{ pwd; printf '%s\n' "$@"; } > "$RECORD"
name=$(basename "$2")
cp "$2" "${name%???}EXE"
)sh";

QString writeScript(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return {};
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

QStringList lines(const QString &path)
{
    QString text = QString::fromLocal8Bit(ArchiveBuilder::readFile(path));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QStringList entryNames(const QString &archive)
{
    const auto listed = ArchiveBuilder::unzip({"-Z1", archive});
    if (listed.exitCode != 0)
        return {"unreadable"};
    QStringList names = QString::fromLocal8Bit(listed.output).split('\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

QStringList companions(Form1 *window)
{
    QStringList out;
    for (int i = 0; i < window->List3->count(); ++i)
        out.append(window->List3->item(i)->text());
    out.sort();
    return out;
}

// An archive without entries: the end record alone.
bool writeEmptyArchive(const QString &path)
{
    QByteArray end("PK\x05\x06", 4);
    end.append(18, '\0');
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(end) == end.size();
}
} // namespace

class TestConversions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runAndWaitPassesArgumentsAsGiven();
    void launcherRunsDosProgramsUnderDosbox();

    void convertRewritesArchive_data();
    void convertRewritesArchive();
    void convertDoesNothing_data();
    void convertDoesNothing();
    void emptyWindow();
    void convertEmptyArchive();
    void convertAfterUnzipError();

    void selfExtractor_data();
    void selfExtractor();
    void selfExtractorRefused_data();
    void selfExtractorRefused();
    void selfExtractorChoosesProgram_data();
    void selfExtractorChoosesProgram();
    void selfExtractorInReusedSlot();

private:
    QString makeArchive(const QString &name, const Files &files, const QStringList &extra = {});
    Form1 *listed(const QString &archive);
    QStringList messages() const;
    QStringList record() const { return lines(recordPath); }

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;
    QString recordPath, pkzip, zip2exe;
};

void TestConversions::init()
{
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    ActiveUnzipOptions = UnzipOptions{1, 0, 0, {}};
    testMode = 0;
    launcherFolder = qEnvironmentVariable("TARNWICK_BUILD_DIR") + QStringLiteral("/tarnwick");
    QVERIFY2(launcherFound(), qPrintable(launcherPath()));
    recordPath = dir->filePath("record");
    qputenv("RECORD", QFile::encodeName(recordPath));
    QVERIFY(QDir().mkpath(dir->filePath("dos")));
    pkzip = writeScript(dir->filePath("dos/PKZIP.EXE"), pkzipScript);
    zip2exe = writeScript(dir->filePath("dos/ZIP2EXE.EXE"), zip2exeScript);
    QVERIFY(!pkzip.isEmpty() && !zip2exe.isEmpty());
    QVERIFY(writeSetting("Preferences", "Conversion", "1"));
    QVERIFY(writeSetting("Preferences", "Conversion Path", pkzip));

    frame = new MDIForm1;
    frame->resize(1000, 700);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    frame->load();
    registerStartUpCommands();
}

void TestConversions::cleanup()
{
    delete frame;
    frame = nullptr;
    responder.reset();
    dir.reset();
    home.reset();
    launcherFolder.clear();
    qunsetenv("RECORD");
}

QString TestConversions::makeArchive(const QString &name, const Files &files,
                                     const QStringList &extra)
{
    return ArchiveBuilder::zipNewFiles(dir->filePath("source"), dir->filePath(name), files, extra);
}

Form1 *TestConversions::listed(const QString &archive)
{
    listCommandLineArchive(archive);
    responder->clear();
    return archiveWindows[1];
}

QStringList TestConversions::messages() const
{
    QStringList out;
    for (const auto &m : responder->messages())
        out.append(QString::number(m.flags) + ' ' + m.text);
    return out;
}

void TestConversions::runAndWaitPassesArgumentsAsGiven()
{
    // Blanks, quotes and shell characters stay inside their argument; the working folder is
    // the one given; the call returns only after the program has ended.
    const QStringList arguments{"a b", "\"quoted\"", "$(touch x);*", ""};
    const QString script =
        writeScript(dir->filePath("echo.sh"),
                    "#!/bin/sh\nsleep 1\n{ pwd; printf '%s\\n' \"$@\"; } > \"$RECORD\"\n");
    QVERIFY(QDir().mkpath(dir->filePath("work here")));
    QCOMPARE(runAndWait(script, arguments, dir->filePath("work here")), int(WaitResult::Ended));
    QCOMPARE(record(), QStringList{dir->filePath("work here")} + arguments);
    QVERIFY(!QFile::exists(dir->filePath("work here/x")));

    QCOMPARE(runAndWait(dir->filePath("missing"), {}), int(WaitResult::Failed));
    // A program still running at the timeout is left to finish.
    QVERIFY(QFile::remove(recordPath));
    QCOMPARE(runAndWait(script, {"late"}, {}, 0), int(WaitResult::TimedOut));
    QVERIFY(!QFileInfo::exists(recordPath));
    QTRY_COMPARE_WITH_TIMEOUT(record().value(1), QString("late"), 10000);
}

void TestConversions::launcherRunsDosProgramsUnderDosbox()
{
    // A stand-in dosbox on the PATH records what it is given: the root mounted as drive C, the
    // current folder and the program with its arguments in DOS form.
    QVERIFY(QDir().mkpath(dir->filePath("bin")));
    QVERIFY(!writeScript(dir->filePath("bin/dosbox"),
                         "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$RECORD\"\nexit 4\n")
                 .isEmpty());
    QVERIFY(ArchiveBuilder::writeFile(dir->path(), "dos/REAL.EXE", "MZ\x90\x00"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir->filePath("bin")) + ':' + path);
    const QString work = dir->filePath("work");
    QVERIFY(QDir().mkpath(work));
    const auto run = ArchiveBuilder::run(
        launcherPath(), {"/C", dir->filePath("dos/REAL.EXE"), "-j", "/x/A.ZIP"}, work);
    const auto refused =
        ArchiveBuilder::run(launcherPath(), {"/C", dir->filePath("dos/REAL.EXE"), "a b"}, work);
    qputenv("PATH", path);

    QCOMPARE(run.exitCode, 4);
    auto dos = [](QString p) { return "C:" + p.replace('/', '\\'); };
    QCOMPARE(record(),
             (QStringList{"-c", "mount c /", "-c", "c:", "-c", "cd " + dos(work).mid(2), "-c",
                          dos(dir->filePath("dos/REAL.EXE")) + " -j C:\\x\\A.ZIP", "-c", "exit"}));
    // DOS would split "a b" in two: refused, and dosbox is not started.
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(record().size(), 10);
}

void TestConversions::convertRewritesArchive_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("backupName");
    QTest::newRow("DATA.ZIP") << "DATA.ZIP"
                              << "DATA.bak";
    QTest::newRow("blanks and quotes") << "my \"old\" $(x) files.zip"
                                       << "my \"old\" $(x) files.bak";
}

void TestConversions::convertRewritesArchive()
{
    QFETCH(QString, name);
    QFETCH(QString, backupName);
    const QString archive = makeArchive(name, threeFiles);
    QVERIFY(!archive.isEmpty());
    const QByteArray former = ArchiveBuilder::readFile(archive);
    const QString backup = dir->filePath(backupName);
    Form1 *window = listed(archive);
    int pointerAsked = -1;
    responder->queueMessageHandler([&](const QString &, int) {
        pointerAsked = windowPointer(window);
        return int(MsgBox::Yes);
    });
    responder->queueMessageReply(MsgBox::Ok);

    QVERIFY(runCommand(*window, "mnuConvert", -1));

    QCOMPARE(messages(), (QStringList{"36 Convert " + archive + " to PKZIP110 format?",
                                      "64 " + archive + " has been saved as " + backup}));
    QCOMPARE(pointerAsked, int(Pointer::Hourglass));
    QCOMPARE(windowPointer(window), int(Pointer::Default));
    // The former archive, byte for byte, under the backup name; the new one holds every entry
    // without its folder, packed by PKZIP.EXE.
    QCOMPARE(ArchiveBuilder::readFile(backup), former);
    QCOMPARE(entryNames(archive), (QStringList{"one.txt", "three", "two.txt"}));
    QCOMPARE(ArchiveBuilder::unzip({"-p", archive, "two.txt"}).output, QByteArray("second"));
    const QStringList ran = record();
    QCOMPARE(ran.size(), 3);
    const QString folder = ran.at(0);
    QCOMPARE(ran.mid(1), (QStringList{archive, folder + "/*.*"}));
    QCOMPARE(lines(recordPath + ".files"), (QStringList{"one.txt", "three", "two.txt"}));
    QCOMPARE(lines(recordPath + ".seen"), QStringList{"backup"});
    // The files went to a private folder of the user's, which is gone afterwards.
    QVERIFY2(folder.startsWith(home->runtimeDir() + '/'), qPrintable(folder));
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(window->windowTitle(), archive);
    QCOMPARE(companions(window), (QStringList{"one.txt", "three", "two.txt"}));
}

void TestConversions::convertDoesNothing_data()
{
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<bool>("backupThere");
    QTest::addColumn<QList<int>>("replies");
    QTest::addColumn<QStringList>("shown");
    // ARCHIVE and BACKUP stand for the paths.
    const QString question = "36 Convert ARCHIVE to PKZIP110 format?";
    QTest::newRow("answered No") << true << false << QList<int>{MsgBox::No}
                                 << QStringList{question};
    QTest::newRow("no VADURO.PIF") << false << false << QList<int>{MsgBox::Ok}
                                   << QStringList{"48 Tarnwick cannot find the file VADURO.PIF!"};
    QTest::newRow("backup taken") << true << true << QList<int>{MsgBox::Yes, MsgBox::Ok}
                                  << QStringList{question, "48 BACKUP already exists!"};
}

void TestConversions::convertDoesNothing()
{
    QFETCH(bool, launcher);
    QFETCH(bool, backupThere);
    QFETCH(QList<int>, replies);
    QFETCH(QStringList, shown);
    const QString archive = makeArchive("DATA.ZIP", threeFiles);
    const QString backup = dir->filePath("DATA.bak");
    const QByteArray former = ArchiveBuilder::readFile(archive);
    if (backupThere)
        QVERIFY(ArchiveBuilder::writeFile(dir->path(), "DATA.bak", "an earlier backup"));
    Form1 *window = listed(archive);
    if (!launcher)
        launcherFolder = dir->filePath("dos");
    for (int reply : replies)
        responder->queueMessageReply(reply);

    QVERIFY(runCommand(*window, "mnuConvert", -1));

    for (QString &line : shown)
        line.replace("ARCHIVE", archive).replace("BACKUP", backup);
    QCOMPARE(messages(), shown);
    QCOMPARE(ArchiveBuilder::readFile(archive), former);
    QCOMPARE(ArchiveBuilder::readFile(backup),
             backupThere ? QByteArray("an earlier backup") : QByteArray());
    QVERIFY(!QFileInfo::exists(recordPath));
    QCOMPARE(windowPointer(window), int(Pointer::Default));
}

void TestConversions::emptyWindow()
{
    // A window that shows no archive has nothing to convert: no question, nothing run.
    QVERIFY(writeSetting("Preferences", "Zip2Exe Path", zip2exe));
    Form1 *window = archiveWindow(1);
    window->showWindow();
    QVERIFY(window->showsNoArchive());
    QVERIFY(runCommand(*window, "mnuConvert", -1));
    QVERIFY(runCommand(*window, "mnuActionItem", 7));
    QCOMPARE(messages(), QStringList());
    QVERIFY(!QFileInfo::exists(recordPath));
    QCOMPARE(openWindowCount(), 1);
}

void TestConversions::convertEmptyArchive()
{
    // Nothing to extract; the backup is made and PKZIP.EXE runs all the same. It makes no
    // archive of nothing, so the former one takes its name back.
    const QString archive = dir->filePath("EMPTY.ZIP");
    QVERIFY(writeEmptyArchive(archive));
    Form1 *window = listed(archive);
    QCOMPARE(window->List1->count(), 0);
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueMessageReply(MsgBox::Ok);

    QVERIFY(runCommand(*window, "mnuConvert", -1));

    QCOMPARE(record().mid(1), (QStringList{archive, record().value(0) + "/*.*"}));
    QCOMPARE(lines(recordPath + ".files"), QStringList());
    QCOMPARE(lines(recordPath + ".seen"), QStringList{"backup"});
    QCOMPARE(messages(),
             (QStringList{"36 Convert " + archive + " to PKZIP110 format?",
                          "48 PKZIP.EXE made no new archive; " + archive + " is left as it was."}));
    QCOMPARE(ArchiveBuilder::readFile(archive).size(), 22);
    QVERIFY(!QFileInfo::exists(dir->filePath("EMPTY.bak")));
}

void TestConversions::convertAfterUnzipError()
{
    // Stored entries, the second one damaged: its failure is shown and ends the extraction;
    // the new archive holds what came before it, the backup all of the former archive.
    const Files files{{"a.txt", QByteArray(400, 'a')},
                      {"b.txt", QByteArray(400, 'b')},
                      {"c.txt", QByteArray(400, 'c')}};
    const QString archive = makeArchive("DAMAGED.ZIP", files, {"-0"});
    QVERIFY(!archive.isEmpty());
    QByteArray bytes = ArchiveBuilder::readFile(archive);
    const qsizetype at = bytes.indexOf(QByteArray(400, 'b'));
    QVERIFY(at > 0);
    bytes[at + 200] = 'x';
    {
        QFile f(archive);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    Form1 *window = listed(archive);
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueMessageReply(MsgBox::Ok);
    responder->queueMessageReply(MsgBox::Ok);

    QVERIFY(runCommand(*window, "mnuConvert", -1));

    const QString backup = dir->filePath("DAMAGED.bak");
    QCOMPARE(messages(), (QStringList{"36 Convert " + archive + " to PKZIP110 format?",
                                      "48 " + unzipMessage(39),
                                      "64 " + archive + " has been saved as " + backup}));
    QCOMPARE(entryNames(archive), QStringList{"a.txt"});
    QCOMPARE(ArchiveBuilder::readFile(backup), bytes);
}

void TestConversions::selfExtractor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QString>("key");
    QTest::newRow("DATA.ZIP") << "DATA.ZIP"
                              << "DATA.EXE"
                              << "Zip2Exe Path";
    QTest::newRow("as the preferences store it") << "DATA.ZIP"
                                                 << "DATA.EXE"
                                                 << "Zip2exe Path";
    QTest::newRow("blanks and quotes") << "a \"b\" $(c).zip"
                                       << "a \"b\" $(c).EXE"
                                       << "Zip2Exe Path";
}

void TestConversions::selfExtractor()
{
    QFETCH(QString, name);
    QFETCH(QString, programName);
    QFETCH(QString, key);
    const QString archive = makeArchive(name, threeFiles);
    QVERIFY(!archive.isEmpty());
    QVERIFY(writeSetting("Preferences", key, zip2exe));
    Form1 *window = listed(archive);
    responder->queueMessageReply(MsgBox::Yes);

    QVERIFY(runCommand(*window, "mnuActionItem", 7));

    QCOMPARE(messages(), QStringList{"36 Convert \"" + name + "\" to \"" + programName + "\"?"});
    QVERIFY(responder->fileRequests().isEmpty());
    QCOMPARE(record(), (QStringList{dir->path(), "-j", archive}));
    const QString program = dir->filePath(programName);
    QCOMPARE(readSetting("Path", "FileNew"), dir->path());
    QCOMPARE(readSetting("RecentFiles", "RecentFile1"), program);
    Form1 *opened = activeArchiveWindow();
    QVERIFY(opened && opened != window);
    QCOMPARE(opened->windowTitle(), program);
    QCOMPARE(companions(opened), (QStringList{"docs/two.txt", "one.txt", "three"}));
    QCOMPARE(window->windowTitle(), archive);
}

void TestConversions::selfExtractorRefused_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<QList<int>>("replies");
    QTest::addColumn<QStringList>("shown");
    const QString exists = "48 FOLDER/DATA.EXE already exists!";
    QTest::newRow("DATA.EXE there")
        << "DATA.EXE" << true << QList<int>{MsgBox::Ok} << QStringList{exists};
    QTest::newRow("DATA.exe there")
        << "DATA.exe" << true << QList<int>{MsgBox::Ok} << QStringList{exists};
    QTest::newRow("answered No") << QString() << true << QList<int>{MsgBox::No}
                                 << QStringList{"36 Convert \"DATA.ZIP\" to \"DATA.EXE\"?"};
    QTest::newRow("no VADURO.PIF") << QString() << false << QList<int>{MsgBox::Ok}
                                   << QStringList{"48 Tarnwick cannot find the file VADURO.PIF!"};
}

void TestConversions::selfExtractorRefused()
{
    QFETCH(QString, existing);
    QFETCH(bool, launcher);
    QFETCH(QList<int>, replies);
    QFETCH(QStringList, shown);
    const QString archive = makeArchive("DATA.ZIP", threeFiles);
    if (!existing.isEmpty())
        QVERIFY(ArchiveBuilder::writeFile(dir->path(), existing, "a program of its own"));
    QVERIFY(writeSetting("Preferences", "Zip2Exe Path", zip2exe));
    Form1 *window = listed(archive);
    if (!launcher)
        launcherFolder = dir->filePath("dos");
    for (int reply : replies)
        responder->queueMessageReply(reply);

    QVERIFY(runCommand(*window, "mnuActionItem", 7));

    for (QString &line : shown)
        line.replace("FOLDER", dir->path());
    QCOMPARE(messages(), shown);
    QVERIFY(!QFileInfo::exists(recordPath));
    if (!existing.isEmpty())
        QCOMPARE(ArchiveBuilder::readFile(dir->filePath(existing)),
                 QByteArray("a program of its own"));
    QCOMPARE(openWindowCount(), 1);
    QCOMPARE(windowPointer(window), int(Pointer::Default));
}

void TestConversions::selfExtractorChoosesProgram_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the test folder; empty: cancelled
    QTest::addColumn<QStringList>("shownAfter");
    QTest::addColumn<bool>("runs");
    QTest::newRow("ZIP2EXE.EXE") << "dos/ZIP2EXE.EXE" << QStringList() << true;
    QTest::newRow("cancelled") << QString() << QStringList() << false;
    QTest::newRow("lower-case name")
        << "low/zip2exe.exe" << QStringList{"64 Improper path specified."} << false;
}

void TestConversions::selfExtractorChoosesProgram()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, shownAfter);
    QFETCH(bool, runs);
    QVERIFY(QDir().mkpath(dir->filePath("low")));
    QVERIFY(!writeScript(dir->filePath("low/zip2exe.exe"), zip2exeScript).isEmpty());
    const QString archive = makeArchive("DATA.ZIP", threeFiles);
    Form1 *window = listed(archive);
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueFileReply(chosen.isEmpty() ? std::nullopt
                                               : std::optional<QString>(dir->filePath(chosen)));
    for (int i = 0; i < shownAfter.size(); ++i)
        responder->queueMessageReply(MsgBox::Ok);

    QVERIFY(runCommand(*window, "mnuActionItem", 7));

    QCOMPARE(responder->fileRequests().size(), 1);
    QCOMPARE(responder->fileRequests().first().title, QString("Tarnwick: ZIP2EXE.EXE Path"));
    QCOMPARE(messages(), QStringList{"36 Convert \"DATA.ZIP\" to \"DATA.EXE\"?"} + shownAfter);
    QCOMPARE(readSetting("Preferences", "Zip2Exe Path"), runs ? dir->filePath(chosen) : QString());
    QCOMPARE(QFileInfo::exists(recordPath), runs);
    QCOMPARE(QFileInfo::exists(dir->filePath("DATA.EXE")), runs);
    QCOMPARE(openWindowCount(), runs ? 2 : 1);
}

void TestConversions::selfExtractorInReusedSlot()
{
    // Windows 2 and 3 opened, 2 closed: the program opens in slot 2, which is not the last
    // slot, and that window is the one captioned and listed.
    const QString archive = makeArchive("DATA.ZIP", threeFiles);
    QVERIFY(writeSetting("Preferences", "Zip2Exe Path", zip2exe));
    Form1 *window = listed(archive);
    newArchiveWindow();
    Form1 *third = newArchiveWindow();
    QVERIFY(archiveWindows[2]->subWindow()->close());
    window->bringToFront();
    responder->queueMessageReply(MsgBox::Yes);

    QVERIFY(runCommand(*window, "mnuActionItem", 7));

    QCOMPARE(archiveWindows[2]->windowTitle(), dir->filePath("DATA.EXE"));
    QCOMPARE(archiveWindows[2]->List1->count(), 3);
    QCOMPARE(third->windowTitle(), QString("New Zip File: 3"));
    QCOMPARE(third->List1->count(), 0);
}

QTEST_MAIN(TestConversions)
#include "tst_conversions.moc"

// The two conversions driven through the archive window: the PKZIP.EXE rewrite with its backup,
// and the self-extracting program, each run by stand-in DOS programs through the real launcher.
#include "ArchiveBuilder.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/Settings.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/conversions/DosLauncher.h"
#include "tarnwick/conversions/RunAndWait.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/state/ProgramState.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
using Files = QList<QPair<QString, QByteArray>>;

const Files threeFiles{{"one.txt", "first"}, {"docs/two.txt", "second"}, {"three", "third"}};

// A stand-in for PKZIP.EXE: records its working folder, its arguments and what it found (the
// files to pack, whether the backup $BACKUP was there), then packs the files of the pattern's
// folder with zip -j under the archive name; with no files it makes nothing, as zip does.
const char pkzipScript[] = R"sh(#!/bin/sh
{ pwd; printf '%s\n' "$@"; } > "$RECORD"
dir=${2%/\*.\*}
ls -A "$dir" > "$RECORD.files"
[ -e "$BACKUP" ] && echo backup > "$RECORD.seen"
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

// DOS programs of a few bytes, for the tests under the real dosbox.
//
// MARK.COM writes its command tail into RAN.TXT in the current folder:
//   mov ah,3Ch / xor cx,cx / mov dx,name / int 21h / jc done / mov bx,ax / mov ah,40h /
//   xor ch,ch / mov cl,[80h] / mov dx,81h / int 21h / mov ah,3Eh / int 21h /
//   done: mov ax,4C00h / int 21h / name: db "RAN.TXT",0
const QByteArray markCom = QByteArray::fromHex("b43c31c9ba2301cd21721389c3b44030ed8a0e8000ba8100"
                                               "cd21b43ecd21b8004ccd21") +
                           QByteArray("RAN.TXT", 8);

// An MZ program that copies the file `from` to `to` in the current folder:
//   push cs / pop ds / mov ax,3D00h / mov dx,100h / int 21h / jc done / mov si,ax /
//   mov ah,3Ch / xor cx,cx / mov dx,180h / int 21h / jc done / mov di,ax /
//   again: mov ah,3Fh / mov bx,si / mov cx,400h / mov dx,200h / int 21h / jc close /
//   or ax,ax / jz close / mov cx,ax / mov ah,40h / mov bx,di / mov dx,200h / int 21h /
//   jmp again / close: mov ah,3Eh / mov bx,di / int 21h / mov ah,3Eh / mov bx,si / int 21h /
//   done: mov ax,4C00h / int 21h
// with `from` at 100h, `to` at 180h and the buffer at 200h, after a 32-byte header.
QByteArray dosCopyExe(const QByteArray &from, const QByteArray &to)
{
    QByteArray image = QByteArray::fromHex(
        "0e1fb8003dba0001cd21723a89c6b43c31c9ba8001cd21722d89c7b43f89f3b90004ba0002cd21721109"
        "c0740d89c1b44089fbba0002cd21ebe1b43e89fbcd21b43e89f3cd21b8004ccd21");
    image.append(0x100 - image.size(), '\0').append(from).append(0x180 - image.size(), '\0');
    image.append(to).append(0x200 - image.size(), '\0');
    const int size = 32 + image.size();
    // magic, bytes in the last page, pages, relocations, header paragraphs, extra paragraphs
    // (min, max), SS, SP, checksum, IP, CS, relocation table, overlay.
    const quint16 header[14] = {0x5a4d,
                                quint16(size % 512),
                                quint16((size + 511) / 512),
                                0,
                                2,
                                0x100,
                                0xffff,
                                0,
                                0x1000,
                                0,
                                0,
                                0,
                                0x1c,
                                0};
    QByteArray out(reinterpret_cast<const char *>(header), sizeof header);
    return out.append(32 - out.size(), '\0') + image;
}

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
    for (int i = 0; i < window->List1->count(); ++i)
        out.append(window->List1->companion(i));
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
    void launcherRefusesWhatDosCannotName_data();
    void launcherRefusesWhatDosCannotName();
    void launcherUnderRealDosbox_data();
    void launcherUnderRealDosbox();
    void convertUnderRealDosbox();
    void selfExtractorUnderRealDosbox();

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
    void selfExtractorMakesNothing();

private:
    bool useRealDosbox();
    void dosboxOnPath(const QByteArray &script);
    QString makeArchive(const QString &name, const Files &files, const QStringList &extra = {});
    Form1 *listed(const QString &archive);
    QStringList messages() const;
    QStringList record() const { return lines(recordPath); }

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;
    QString recordPath, pkzip, zip2exe;
    QByteArray path;
};

void TestConversions::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
    path = qgetenv("PATH");
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    ActiveUnzipOptions = UnzipOptions{1, 0, 0, {}};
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
    qunsetenv("BACKUP");
    qputenv("PATH", path);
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

// A dosbox of the test's own first on the PATH.
void TestConversions::dosboxOnPath(const QByteArray &script)
{
    QVERIFY(QDir().mkpath(dir->filePath("bin")));
    QVERIFY(!writeScript(dir->filePath("bin/dosbox"), script).isEmpty());
    qputenv("PATH", QFile::encodeName(dir->filePath("bin")) + ':' + path);
}

// The installed dosbox, headless and killed after a minute so that it never holds up the
// tests; false when there is none.
bool TestConversions::useRealDosbox()
{
    const QString real = QStandardPaths::findExecutable("dosbox");
    if (real.isEmpty() || !QFileInfo(real).isExecutable())
        return false;
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
    dosboxOnPath("#!/bin/sh\nexec timeout -k 5 60 '" + QFile::encodeName(real) + "' \"$@\"\n");
    return true;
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
    // A stand-in dosbox records what it is given. The working folder, long names and blanks
    // and all, is drive C itself; the program's folder and a folder outside become drives of
    // their own, and the paths are handed over in their DOS form. Drive C is never left for
    // another: the program runs only once it is there.
    dosboxOnPath("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$RECORD\"\nexit 4\n");
    QVERIFY(ArchiveBuilder::writeFile(dir->path(), "dos/REAL.EXE", "MZ\x90\x00"));
    QVERIFY(ArchiveBuilder::writeFile(dir->path(), "elsewhere/B.ZIP", "b"));
    const QString work = dir->filePath("work folder with a long name");
    QVERIFY(QDir().mkpath(work + "/files"));
    const auto run =
        ArchiveBuilder::run(launcherPath(),
                            {"/C", dir->filePath("dos/REAL.EXE"), "-j", work + "/a.zip",
                             work + "/files/*.*", dir->filePath("elsewhere/B.ZIP")},
                            work, 30000);

    const QStringList given = record();
    QCOMPARE(given.size(), 17);
    QCOMPARE(given.mid(0, 7), (QStringList{"-noautoexec", "-c", "mount c \"" + work + "\"", "-c",
                                           "mount d \"" + dir->filePath("dos") + "\"", "-c",
                                           "mount e \"" + dir->filePath("elsewhere") + "\""}));
    QVERIFY2(given.at(8).startsWith("mount f \""), qPrintable(given.at(8)));
    QCOMPARE(given.mid(9, 3), (QStringList{"-c", "c:", "-c"}));
    QCOMPARE(given.at(12), QString("if exist C:\\NUL md F:\\ENTERED"));
    QCOMPARE(given.mid(13), (QStringList{"-c",
                                         "if exist C:\\NUL D:\\REAL.EXE -j C:\\A.ZIP "
                                         "C:\\FILES\\*.* E:\\B.ZIP",
                                         "-c", "exit"}));
    // This dosbox never entered drive C: the launcher says the program did not run.
    QCOMPARE(run.exitCode, 127);
    QVERIFY2(run.output.contains("did not run"), run.output.constData());
}

void TestConversions::launcherRefusesWhatDosCannotName_data()
{
    QTest::addColumn<QString>("program");       // relative to the test folder
    QTest::addColumn<QStringList>("arguments"); // WORK stands for the working folder
    QTest::newRow("blank in an argument") << "dos/REAL.EXE" << QStringList{"a b"};
    QTest::newRow("redirection") << "dos/REAL.EXE" << QStringList{">NUL"};
    QTest::newRow("long file name") << "dos/REAL.EXE" << QStringList{"WORK/my archive.zip"};
    QTest::newRow("long folder inside") << "dos/REAL.EXE" << QStringList{"WORK/Long Folder/A.ZIP"};
    QTest::newRow("no such folder") << "dos/REAL.EXE" << QStringList{"/no/such/folder/A.ZIP"};
    QTest::newRow("long program name") << "dos/REALPROGRAM.EXE" << QStringList{};
    QTest::newRow("too long a line") << "dos/REAL.EXE" << QStringList(20, "ABCDEFGH");
}

void TestConversions::launcherRefusesWhatDosCannotName()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    dosboxOnPath("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$RECORD\"\n");
    QVERIFY(ArchiveBuilder::writeFile(dir->path(), program, "MZ\x90\x00"));
    const QString work = dir->filePath("work");
    QVERIFY(QDir().mkpath(work + "/Long Folder"));
    for (QString &argument : arguments)
        argument.replace("WORK", work);
    const auto run = ArchiveBuilder::run(
        launcherPath(), QStringList{"/C", dir->filePath(program)} + arguments, work, 30000);
    // Refused, and dosbox is not started.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(!QFileInfo::exists(recordPath));
}

void TestConversions::launcherUnderRealDosbox_data()
{
    QTest::addColumn<QString>("program"); // relative to the test folder
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("work");          // the working folder, relative to the test folder
    QTest::addColumn<QStringList>("arguments"); // WORK stands for the working folder
    QTest::addColumn<QByteArray>("written");
    // Each writes RAN.TXT in the folder it runs in.
    QTest::newRow(".COM, folders with blanks")
        << "dos files/MARK.COM" << markCom << "work folder with a long name"
        << QStringList{"-j", "WORK/A.ZIP"} << QByteArray(" -j C:\\A.ZIP");
    QTest::newRow("MZ, long names")
        << "dosprograms/COPY.EXE" << dosCopyExe("A.ZIP", "RAN.TXT") << "workfolderwithalongname"
        << QStringList() << QByteArray("archive");
}

void TestConversions::launcherUnderRealDosbox()
{
    // A real DOS program run in a folder whose name DOS cannot hold: it runs there, and gets
    // the paths in DOS form.
    QFETCH(QString, program);
    QFETCH(QByteArray, code);
    QFETCH(QString, work);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, written);
    if (!useRealDosbox())
        QSKIP("dosbox is not installed");
    QVERIFY(ArchiveBuilder::writeFile(dir->path(), program, code));
    work = dir->filePath(work);
    QVERIFY(ArchiveBuilder::writeFile(work, "A.ZIP", "archive"));
    for (QString &argument : arguments)
        argument.replace("WORK", work);
    const auto run = ArchiveBuilder::run(
        launcherPath(), QStringList{"/C", dir->filePath(program)} + arguments, work, 90000);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    QCOMPARE(ArchiveBuilder::readFile(work + "/RAN.TXT"), written);
    QCOMPARE(QDir(dir->path()).entryList({"RAN.TXT"}, QDir::Files), QStringList());
    QVERIFY(!QFileInfo::exists("/RAN.TXT"));
}

void TestConversions::convertUnderRealDosbox()
{
    // The whole command with a real DOS PKZIP.EXE, for an archive whose path has long names and
    // blanks. This one "packs" by copying the extracted INNER.ZIP to its archive.
    if (!useRealDosbox())
        QSKIP("dosbox is not installed");
    const QString inner =
        ArchiveBuilder::zipNewFiles(dir->filePath("inner"), dir->filePath("INNER.ZIP"), threeFiles);
    QVERIFY(!inner.isEmpty());
    QVERIFY(QDir().mkpath(dir->filePath("My Long Folder")));
    const QString archive = makeArchive("My Long Folder/old data.zip",
                                        {{"INNER.ZIP", ArchiveBuilder::readFile(inner)}});
    QVERIFY(!archive.isEmpty());
    const QByteArray former = ArchiveBuilder::readFile(archive);
    QVERIFY(ArchiveBuilder::writeFile(dir->path(), "dos files/PKZIP.EXE",
                                      dosCopyExe("FILES\\INNER.ZIP", "ARCHIVE.ZIP")));
    QVERIFY(writeSetting("Preferences", "Conversion Path", dir->filePath("dos files/PKZIP.EXE")));
    Form1 *window = listed(archive);
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueMessageReply(MsgBox::Ok);

    QVERIFY(runCommand(*window, "mnuConvert", -1));

    const QString backup = dir->filePath("My Long Folder/old data.bak");
    QCOMPARE(messages(), (QStringList{"36 Convert " + archive + " to PKZIP110 format?",
                                      "64 " + archive + " has been saved as " + backup}));
    QCOMPARE(ArchiveBuilder::readFile(archive), ArchiveBuilder::readFile(inner));
    QCOMPARE(ArchiveBuilder::readFile(backup), former);
    QCOMPARE(companions(window), (QStringList{"docs/two.txt", "one.txt", "three"}));
}

void TestConversions::selfExtractorUnderRealDosbox()
{
    // The whole command with a real DOS ZIP2EXE.EXE, for an archive whose path has long names
    // and blanks; this one makes its program as a copy of the archive.
    if (!useRealDosbox())
        QSKIP("dosbox is not installed");
    QVERIFY(QDir().mkpath(dir->filePath("My Long Folder")));
    const QString archive = makeArchive("My Long Folder/my archive.zip", threeFiles);
    QVERIFY(!archive.isEmpty());
    QVERIFY(ArchiveBuilder::writeFile(dir->path(), "dos files/ZIP2EXE.EXE",
                                      dosCopyExe("ARCHIVE.ZIP", "ARCHIVE.EXE")));
    QVERIFY(writeSetting("Preferences", "Zip2Exe Path", dir->filePath("dos files/ZIP2EXE.EXE")));
    Form1 *window = listed(archive);
    responder->queueMessageReply(MsgBox::Yes);

    QVERIFY(runCommand(*window, "mnuActionItem", 7));

    const QString program = dir->filePath("My Long Folder/my archive.EXE");
    QCOMPARE(messages(), QStringList{"36 Convert \"my archive.zip\" to \"my archive.EXE\"?"});
    QCOMPARE(ArchiveBuilder::readFile(program), ArchiveBuilder::readFile(archive));
    Form1 *opened = activeArchiveWindow();
    QVERIFY(opened && opened != window);
    QCOMPARE(opened->windowTitle(), program);
    QCOMPARE(companions(opened), (QStringList{"docs/two.txt", "one.txt", "three"}));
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
    qputenv("BACKUP", QFile::encodeName(backup));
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
    // It packed into a short name beside the files, which then took the archive's name.
    QCOMPARE(ran.mid(1), (QStringList{folder + "/ARCHIVE.ZIP", folder + "/FILES/*.*"}));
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
    QTest::addColumn<bool>("held"); // another writer holds the archive all the time
    QTest::addColumn<QList<int>>("replies");
    QTest::addColumn<QStringList>("shown");
    // ARCHIVE and BACKUP stand for the paths.
    const QString question = "36 Convert ARCHIVE to PKZIP110 format?";
    QTest::newRow("answered No") << true << false << false << QList<int>{MsgBox::No}
                                 << QStringList{question};
    QTest::newRow("no VADURO.PIF") << false << false << false << QList<int>{MsgBox::Ok}
                                   << QStringList{"48 Tarnwick cannot find the file VADURO.PIF!"};
    QTest::newRow("backup taken") << true << true << false << QList<int>{MsgBox::Yes, MsgBox::Ok}
                                  << QStringList{question, "48 BACKUP already exists!"};
    QTest::newRow("archive in use")
        << true << false << true << QList<int>{MsgBox::Yes, MsgBox::Ok}
        << QStringList{question, "48 ZIP error: The archive is in use by another program"};
}

void TestConversions::convertDoesNothing()
{
    QFETCH(bool, launcher);
    QFETCH(bool, backupThere);
    QFETCH(bool, held);
    QFETCH(QList<int>, replies);
    QFETCH(QStringList, shown);
    const QString archive = makeArchive("DATA.ZIP", threeFiles);
    // The lock a writer of the archive takes, held here for the whole run.
    const int holder = held ? ::open(QFile::encodeName(archive).constData(), O_RDONLY) : -1;
    const auto closeHolder = qScopeGuard([holder] {
        if (holder >= 0)
            ::close(holder);
        qunsetenv("TARNWICK_LOCK_WAIT_MS");
    });
    if (held) {
        QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX) == 0);
        qputenv("TARNWICK_LOCK_WAIT_MS", "300");
    }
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
    qputenv("BACKUP", QFile::encodeName(dir->filePath("EMPTY.bak")));
    Form1 *window = listed(archive);
    QCOMPARE(window->List1->count(), 0);
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueMessageReply(MsgBox::Ok);

    QVERIFY(runCommand(*window, "mnuConvert", -1));

    const QString folder = record().value(0);
    QCOMPARE(record().mid(1), (QStringList{folder + "/ARCHIVE.ZIP", folder + "/FILES/*.*"}));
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
    // It ran on a copy under a short name, in a private folder that is gone afterwards.
    const QString folder = record().value(0);
    QVERIFY2(folder.startsWith(home->runtimeDir() + '/'), qPrintable(folder));
    QCOMPARE(record(), (QStringList{folder, "-j", folder + "/ARCHIVE.ZIP"}));
    QVERIFY(!QFileInfo::exists(folder));
    const QString program = dir->filePath(programName);
    QCOMPARE(ArchiveBuilder::readFile(program), ArchiveBuilder::readFile(archive));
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

void TestConversions::selfExtractorMakesNothing()
{
    // ZIP2EXE.EXE ran and left no program: that is said, and no window opens on nothing.
    QVERIFY(QDir().mkpath(dir->filePath("dos/silent")));
    QVERIFY(!writeScript(dir->filePath("dos/silent/ZIP2EXE.EXE"), "#!/bin/sh\n").isEmpty());
    QVERIFY(writeSetting("Preferences", "Zip2Exe Path", dir->filePath("dos/silent/ZIP2EXE.EXE")));
    const QString archive = makeArchive("DATA.ZIP", threeFiles);
    Form1 *window = listed(archive);
    responder->queueMessageReply(MsgBox::Yes);
    responder->queueMessageReply(MsgBox::Ok);

    QVERIFY(runCommand(*window, "mnuActionItem", 7));

    QCOMPARE(messages(), (QStringList{"36 Convert \"DATA.ZIP\" to \"DATA.EXE\"?",
                                      "48 ZIP2EXE.EXE made no program; " +
                                          dir->filePath("DATA.EXE") + " was not written."}));
    QCOMPARE(openWindowCount(), 1);
    QCOMPARE(readSetting("RecentFiles", "RecentFile1"), archive);
    QCOMPARE(windowPointer(window), int(Pointer::Default));
}

QTEST_MAIN(TestConversions)
#include "tst_conversions.moc"

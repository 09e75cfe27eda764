/*
 * Runs the two extraction programs, one that asks for a target folder and one that extracts beside
 * the archive, and checks what they leave on disk, what they say and which status they return.
 * Most tests build an archive in a temporary home, queue answers in a ScriptedResponder, call the
 * program's entry function in this process, and then compare the files, the recorded questions and
 * the status. The answers have to be queued before the run, because the run returns only after its
 * dialogs are done. Smaller tests check the path rules and the window on their own, and the last
 * two start the real executable. Tables pair a _data slot with its test so that both programs can
 * go through the same steps.
 */
#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/FileName.h"
#include "shared/PictureBox.h"
#include "shared/ProgramState.h"
#include "shared/ProgressBar.h"
#include "shared/Settings.h"
#include "spillhere/SpillHere.h"
#include "spillto/SpillForm.h"
#include "spillto/SpillRules.h"
#include "spillto/SpillTo.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

// QTest keeps table cells as QVariant, so the enum has to be a known metatype before
// addColumn<SpillKind> and QFETCH can use it. The macro specialises a Qt template and therefore
// stands at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(spill::SpillKind)

using spill::Form1;
using spill::SpillKind;

namespace {

// Records every progress window shown while it lives: caption and the pointer at that moment.
class ShownWindows : public QObject
{
public:
    // The filter sits on the application object, so it sees the events of widgets that do not
    // exist yet. That matters because the window under test is made inside the run and is out of
    // the test's reach. A QApplication must already exist when this is constructed.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }

    struct Shown
    {
        // Copied when the Show event arrives, because a test reads it only after the run has
        // returned.
        QString caption;
        int pointer;
    };
    QList<Shown> shown;

protected:
    // An application filter sees an event before its receiver does, so the entry describes the
    // state at the instant of showing. Events also go to objects that are no widgets, for which
    // the cast gives null, hence the test before isWindow(). Message boxes and child widgets are
    // passed over by the window and object name tests.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow() &&
            widget->objectName() == QLatin1String("Form1"))
            shown.append({widget->windowTitle(), applicationPointer()});
        // False lets the event travel on; true would swallow it and the window would never handle
        // it.
        return false;
    }
};

// A file that cannot be opened gives the marker text, not an empty array, so a comparison tells a
// missing file from an empty one and prints the difference in the failure message.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An archive of a.txt and sub/b.txt at `archive`, made by zip.
void makeArchive(const QString &archive)
{
    // Lives only until this function returns, which is long enough because zip has finished by
    // then. The sources therefore never lie beside the archive, where they could pass for
    // extracted files.
    QTemporaryDir source;
    QVERIFY(
        ArchiveBuilder::writeFiles(source.path(), {{"a.txt", "new a\n"}, {"sub/b.txt", "b\n"}}));
    // Makes the archive's folder first, so callers can name a path such as data/Set.zip in a fresh
    // home.
    QVERIFY(QDir().mkpath(QFileInfo(archive).absolutePath()));
    const auto made =
        ArchiveBuilder::zipFiles(source.path(), archive, {"a.txt", "sub/b.txt"}, {"-r"});
    // A failing check here returns from this helper only. The test is marked as failed, but the
    // caller runs on with its next statement.
    QVERIFY2(made.started && made.exitCode == 0, made.output.constData());
}

// Compares contents and not mere existence, so an old a.txt holding "old\n" does not pass for the
// extracted one. sub/b.txt also proves that subfolders are created.
void verifyExtracted(const QString &folder)
{
    QCOMPARE(readAll(folder + "/a.txt"), QByteArray("new a\n"));
    QCOMPARE(readAll(folder + "/sub/b.txt"), QByteArray("b\n"));
}

// Lets one test body serve both programs. The call is made in this process, so the responder and
// the window filter of the test apply to it.
int run(SpillKind kind, const QStringList &arguments)
{
    return kind == SpillKind::To ? runSpillTo(arguments) : runSpillHere(arguments);
}

} // namespace

// The order for each row is init, test, cleanup, and cleanup runs after a failed test too. A _data
// slot runs before the init of its rows, so it must not touch home_, which is null at that point.
class TestSpill : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The programs run inside this one process, so state left by the previous row would
        // otherwise carry over into the next.
        resetSharedState();
        home_ = std::make_unique<TempHome>();
    }
    void cleanup()
    {
        // Released before the comparison, because a failing QCOMPARE returns at once and would
        // leave the temporary home standing.
        home_.reset();
        // A run that returned with the hourglass still set fails here, whichever test it belonged
        // to.
        QCOMPARE(applicationPointer(), int(Pointer::Default));
    }

    // The last slash divides the path: the folder keeps it and the name is what follows. The
    // caption is the lower-cased name after "Tarnwick: ", while the name itself keeps its case.
    void pathRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("folder");
        QTest::newRow("full path") << "/data/A.ZIP"
                                   << "A.ZIP"
                                   << "Tarnwick: a.zip"
                                   << "/data/";
        QTest::newRow("short upper-case name") << "/DATA/PROGRA~1/ARCHIV~1.ZIP"
                                               << "ARCHIV~1.ZIP"
                                               << "Tarnwick: archiv~1.zip"
                                               << "/DATA/PROGRA~1/";
        QTest::newRow("no separator") << "Set.zip"
                                      << "Set.zip"
                                      << "Tarnwick: set.zip"
                                      << "";
        QTest::newRow("ends with a separator") << "/data/"
                                               << ""
                                               << "Tarnwick: "
                                               << "/data/";
        // Quotes are ordinary characters to these functions. The opening one stays with the folder
        // and the closing one with the name, so "/my files/Big.zip" in quotes gives the name
        // Big.zip with a quote at its end.
        QTest::newRow("quoted") << "\"/my files/Big.zip\""
                                << "Big.zip\""
                                << "Tarnwick: big.zip\""
                                << "\"/my files/";
        QTest::newRow("backslash is no separator here") << "C:\\DATA\\A.ZIP"
                                                        << "C:\\DATA\\A.ZIP"
                                                        << "Tarnwick: c:\\data\\a.zip"
                                                        << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "Tarnwick: "
                               << "";
    }
    void pathRules()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, folder);
        QCOMPARE(fileNameFromPath(path), name);
        QCOMPARE(spillCaption(path), caption);
        QCOMPARE(archiveFolder(path), folder);
    }

    // Arguments are joined with one blank between neighbours, which restores a path the shell had
    // split at a blank. Two empty arguments therefore give a single blank, no arguments give an
    // empty string, and quotes are kept.
    void commandLineJoinsArguments()
    {
        QCOMPARE(commandLineOf({"/my", "files/a.zip"}), QStringLiteral("/my files/a.zip"));
        QCOMPARE(commandLineOf({"\"/x.zip\""}), QStringLiteral("\"/x.zip\""));
        QCOMPARE(commandLineOf({"", ""}), QStringLiteral(" "));
        QCOMPARE(commandLineOf({}), QString());
    }

    void windowLayout_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<int>("clientWidth");
        // At 15 twips to the pixel, 4110 / 15 = 274, and 4170 / 15 = 278 in the next row.
        QTest::newRow("spillto") << SpillKind::To << 274;     // 4110 twips
        QTest::newRow("spillhere") << SpillKind::Here << 278; // 4170 twips
    }
    void windowLayout()
    {
        QFETCH(SpillKind, kind);
        QFETCH(int, clientWidth);
        Form1 form(kind);
        QCOMPARE(form.windowTitle(), QStringLiteral("Tarnwick"));
        QCOMPARE(form.size(), QSize(clientWidth, 40));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.pos(), QPoint(20, 54));
        QVERIFY(form.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!form.windowIcon().isNull());
        // Looks the children up by object name and expects the same objects the accessors return,
        // so neither the names nor the accessors can change alone.
        QCOMPARE(form.findChild<PictureBox *>("pb"), form.pb());
        QCOMPARE(form.findChild<UnzipControl *>("DUZ"), form.duz());
        // The picture box as built, before the bar is attached. The next step may change its
        // width, so this comparison has to come first.
        QCOMPARE(form.pb()->geometry(), QRect(8, 8, 257, 27));

        form.progressBar().setCanvas(form.pb());
        // Fitted to whole blocks, and still inside the window.
        const CProgressBar &bar = form.progressBar();
        // One block together with the gap after it. The width then is one leading gap plus a pitch
        // for each block: with blocks of 10 and gaps of 2, for example, 21 blocks would take 2 +
        // 21 * 12 = 254.
        const int pitch = bar.blockWidth() + bar.blockGap();
        QVERIFY(bar.blockCount() > 0);
        QCOMPARE(int(form.pb()->scaleWidth()), bar.blockGap() + bar.blockCount() * pitch);
        QVERIFY(form.pb()->geometry().right() < form.width());
        // Neither building the form nor attaching the bar may show it. Tests that count shown
        // windows depend on this.
        QVERIFY(!form.isVisible());
    }

    void storedWorkerCountReachesTheControl()
    {
        // Read when the window is made: the choice of every control of the program.
        QVERIFY(writeSetting("Preferences", "Workers", "3"));
        QCOMPARE(Form1(SpillKind::To).duz()->workerCount(), 3);
        // An empty value counts as nothing stored, so the count falls back to the machine's own.
        QVERIFY(writeSetting("Preferences", "Workers", ""));
        // hardware_concurrency() may return 0 when the number is unknown, which max raises to 1,
        // and min caps the result at 8. A machine reporting 32 threads thus gives 8, and one
        // reporting 4 gives 4.
        QCOMPARE(Form1(SpillKind::Here).duz()->workerCount(),
                 std::min(std::max(1, int(std::thread::hardware_concurrency())), 8));
    }

    void callbackAnswers_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("reply");
        QTest::newRow("spillhere overwrites") << SpillKind::Here << 11 << 1;
        QTest::newRow("spillhere leaves other codes") << SpillKind::Here << 12 << 5;
        QTest::newRow("spillto leaves code 11") << SpillKind::To << 11 << 5;
    }
    // Emits the control's signal by hand, without an archive, to see how the form answers it. The
    // result is read from the same event object straight after the emit, so the handler must run
    // synchronously and write into the caller's event.
    void callbackAnswers()
    {
        QFETCH(SpillKind, kind);
        QFETCH(int, code);
        QFETCH(int, reply);
        Form1 form(kind);
        Unzip::Callback event;
        event.code = code;
        // A starting value that differs from the overwriting answer 1, so a reply still at 5
        // afterwards shows that the handler left it alone. The text is set in each of the rows,
        // even when the reply is not.
        event.reply = 5;
        emit form.duz()->callback(event);
        QCOMPARE(event.reply, reply);
        QCOMPARE(event.text, QStringLiteral("Tarnwick"));
    }

    void progressEventMovesTheBar()
    {
        Form1 form(SpillKind::Here);
        form.progressBar().setCanvas(form.pb());
        // The bar follows the middle argument. The zeros on either side make a mix-up of the
        // arguments show as 0 instead of 37.
        emit form.duz()->progress(0, 37, 0);
        QCOMPARE(form.progressBar().value(), 37);
    }

    void spillToExtractsIntoTheChosenFolder()
    {
        // A blank in the path: the shell hands it over as two arguments.
        const QString archive = home_->root() + "/my files/Set.ZIP";
        makeArchive(archive);
        const QString target = home_->root() + "/target";
        ScriptedResponder responder;
        responder.queueFolderReply(target);
        ShownWindows windows;
        // Splitting at the blank gives two arguments, one ending in "/my" and one starting with
        // "files/", which the program has to join again to find the archive.
        QCOMPARE(runSpillTo(archive.split(' ')), 0);
        QCOMPARE(responder.folderTitles(), QStringList{"Tarnwick"});
        QVERIFY(responder.messages().isEmpty());
        QCOMPARE(windows.shown.size(), 1);
        QCOMPARE(windows.shown[0].caption, QStringLiteral("Tarnwick: set.zip"));
        // The hourglass must already be set when the window appears. That it is taken back at the
        // end is checked in cleanup().
        QCOMPARE(windows.shown[0].pointer, int(Pointer::Hourglass));
        verifyExtracted(target);
    }

    void spillHereExtractsBesideTheArchive()
    {
        const QString archive = home_->root() + "/data/Here.zip";
        makeArchive(archive);
        ScriptedResponder responder;
        ShownWindows windows;
        QCOMPARE(runSpillHere({archive}), 0);
        QVERIFY(responder.messages().isEmpty());
        // This program takes its target from the archive's path, so asking for a folder at all
        // would be an error.
        QVERIFY(responder.folderTitles().isEmpty());
        QCOMPARE(windows.shown.size(), 1);
        QCOMPARE(windows.shown[0].caption, QStringLiteral("Tarnwick: here.zip"));
        verifyExtracted(home_->root() + "/data");
    }

    void storedCodePageNamesFiles_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("written");
        // Both rows use the same archive bytes; only the stored code page decides which names come
        // out.
        const QStringList cyrillic{QStringLiteral("Отчёт/мир.txt"), QStringLiteral("Привет.txt")};
        QTest::newRow("spillto, 866") << SpillKind::To << "866" << cyrillic;
        QTest::newRow("spillhere, 866") << SpillKind::Here << "866" << cyrillic;
        // Nothing stored is Automatic: bytes that are not UTF-8 read as code page 437.
        QTest::newRow("spillhere, Automatic")
            << SpillKind::Here << ""
            << QStringList{QStringLiteral("ÄΓτ±Γ/¼¿α.txt"), QStringLiteral("Åα¿óÑΓ.txt")};
    }
    // The spill programs name the files by the code page stored in the UnZip options.
    void storedCodePageNamesFiles()
    {
        QFETCH(SpillKind, kind);
        QFETCH(QString, stored);
        QFETCH(QStringList, written);
        // The empty row leaves the setting unwritten, which tests the default itself and not a
        // stored empty value.
        if (!stored.isEmpty())
            QVERIFY(writeSetting("UnZipOptions", "NameCodePage", stored));
        const QString folder = home_->root() + "/old";
        QVERIFY(QDir().mkpath(folder));
        const QString archive = folder + "/old.zip";
        QVERIFY(ArchiveBuilder::codePageArchive(
            archive, "cp866", {QStringLiteral("Отчёт/мир.txt"), QStringLiteral("Привет.txt")}));
        const QString target = kind == SpillKind::To ? home_->root() + "/target" : folder;
        ScriptedResponder responder;
        if (kind == SpillKind::To)
            responder.queueFolderReply(target);
        QCOMPARE(run(kind, {archive}), 0);
        QVERIFY(responder.messages().isEmpty());
        for (const QString &name : written)
            QVERIFY2(QFile::exists(target + "/" + name), qPrintable(name));
    }

    // Endings without any message or window. Cancelling the folder dialog counts as success with
    // status 0, while a missing archive argument gives 2.
    void silentEnds_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<QString>("folderReply");
        QTest::addColumn<bool>("withArchive");
        QTest::addColumn<int>("status");
        QTest::newRow("spillto, browser cancelled") << SpillKind::To << "" << true << 0;
        QTest::newRow("spillto, no archive named") << SpillKind::To << "target" << false << 2;
        QTest::newRow("spillhere, no archive named") << SpillKind::Here << "" << false << 2;
    }
    void silentEnds()
    {
        QFETCH(SpillKind, kind);
        QFETCH(QString, folderReply);
        QFETCH(bool, withArchive);
        QFETCH(int, status);
        const QString archive = home_->root() + "/Set.zip";
        // Made even for the rows that do not pass it on, so that a program wrongly extracting it
        // would leave an a.txt for the last two checks to find.
        makeArchive(archive);
        const QString target = home_->root() + "/target";
        ScriptedResponder responder;
        // The table's "target" only marks that a folder is chosen; the real path is known once the
        // home exists. The null string stands for a cancelled dialog.
        if (kind == SpillKind::To)
            responder.queueFolderReply(folderReply.isEmpty() ? QString() : target);
        ShownWindows windows;
        QCOMPARE(run(kind, withArchive ? QStringList{archive} : QStringList{}), status);
        // The folder dialog comes up once even when no archive was named, so that program asks
        // first and notices the missing archive afterwards.
        QCOMPARE(responder.folderTitles().size(), kind == SpillKind::To ? 1 : 0);
        QVERIFY(responder.messages().isEmpty());
        QVERIFY(windows.shown.isEmpty());
        QVERIFY(!QFile::exists(target + "/a.txt"));
        QVERIFY(!QFile::exists(home_->root() + "/a.txt"));
    }

    void existingFiles_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<QByteArray>("afterwards");
        QTest::newRow("spillto keeps them") << SpillKind::To << QByteArray("old\n");
        QTest::newRow("spillhere overwrites them") << SpillKind::Here << QByteArray("new a\n");
    }
    void existingFiles()
    {
        QFETCH(SpillKind, kind);
        QFETCH(QByteArray, afterwards);
        const QString folder = home_->root() + "/data";
        makeArchive(folder + "/Set.zip");
        // Only a.txt has an older copy. sub/b.txt is new in both rows and must be written even
        // where the existing file is kept.
        QVERIFY(ArchiveBuilder::writeFile(folder, "a.txt", "old\n"));
        ScriptedResponder responder;
        if (kind == SpillKind::To)
            responder.queueFolderReply(folder);
        QCOMPARE(run(kind, {folder + "/Set.zip"}), 0);
        QCOMPARE(readAll(folder + "/a.txt"), afterwards);
        QCOMPARE(readAll(folder + "/sub/b.txt"), QByteArray("b\n"));
    }

    // With "Ask before replacing existing files" on, both programs ask instead of their own
    // fixed answer, and the answer holds.
    void existingFilesWhenAsked_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<int>("reply");
        QTest::addColumn<QByteArray>("afterwards");
        QTest::newRow("spillto, yes")
            << SpillKind::To << int(ReplaceReply::Yes) << QByteArray("new a\n");
        QTest::newRow("spillto, no")
            << SpillKind::To << int(ReplaceReply::No) << QByteArray("old\n");
        QTest::newRow("spillhere, yes")
            << SpillKind::Here << int(ReplaceReply::Yes) << QByteArray("new a\n");
        QTest::newRow("spillhere, no to all")
            << SpillKind::Here << int(ReplaceReply::NoToAll) << QByteArray("old\n");
    }
    void existingFilesWhenAsked()
    {
        QFETCH(SpillKind, kind);
        QFETCH(int, reply);
        QFETCH(QByteArray, afterwards);
        // The value is stored with a leading blank, and the reader has to take it as switched on
        // for the question below to appear.
        QVERIFY(writeSetting("UnZipOptions", "AskReplace", " 1"));
        const QString folder = home_->root() + "/data";
        makeArchive(folder + "/Set.zip");
        QVERIFY(ArchiveBuilder::writeFile(folder, "a.txt", "old\n"));
        ScriptedResponder responder;
        if (kind == SpillKind::To)
            responder.queueFolderReply(folder);
        responder.queueReplaceReply(reply);
        QCOMPARE(run(kind, {folder + "/Set.zip"}), 0);
        // Exactly one question, since a.txt is the only file that already exists. After "no to
        // all" the new sub/b.txt is still written, because that answer covers replacements only.
        QCOMPARE(responder.replaceQuestions().size(), 1);
        QVERIFY(responder.replaceQuestions()[0].contains(folder + "/a.txt"));
        QCOMPARE(readAll(folder + "/a.txt"), afterwards);
        QCOMPARE(readAll(folder + "/sub/b.txt"), QByteArray("b\n"));
    }

    // Files that need more than the destination has free bring a question before anything is
    // written: Yes extracts them, No ends the run with nothing written and no further message.
    void spaceQuestion_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<int>("reply");
        QTest::newRow("spillto, yes") << SpillKind::To << int(MsgBox::Yes);
        QTest::newRow("spillto, no") << SpillKind::To << int(MsgBox::No);
        QTest::newRow("spillhere, yes") << SpillKind::Here << int(MsgBox::Yes);
        QTest::newRow("spillhere, no") << SpillKind::Here << int(MsgBox::No);
    }
    void spaceQuestion()
    {
        QFETCH(SpillKind, kind);
        QFETCH(int, reply);
        const QString folder = home_->root() + "/data";
        makeArchive(folder + "/Set.zip");
        // Replaces the measured free space with 5 bytes. The archive holds "new a\n" and "b\n", 6
        // + 2 = 8 bytes, so the files do not fit.
        qputenv("TARNWICK_TEST_FREE_BYTES", "5");
        // A failing check leaves the function early, and the guard clears the variable on that
        // path too. Otherwise the tests that follow in this process would also find 5 bytes free.
        const auto unset = qScopeGuard([] { qunsetenv("TARNWICK_TEST_FREE_BYTES"); });
        const QString target = kind == SpillKind::To ? folder + "/target" : folder;
        ScriptedResponder responder;
        if (kind == SpillKind::To)
            responder.queueFolderReply(target);
        responder.queueMessageReply(reply);
        // Declining ends with status 1, unlike a cancelled folder dialog, which ends with 0.
        QCOMPARE(run(kind, {folder + "/Set.zip"}), reply == MsgBox::Yes ? 0 : 1);
        QCOMPARE(responder.messages().size(), 1);
        QCOMPARE(responder.messages()[0].text,
                 QString("The files need 8 bytes but only 5 bytes is free on %1. Extract anyway?")
                     .arg(QDir::toNativeSeparators(target)));
        if (reply == MsgBox::Yes) {
            verifyExtracted(target);
        } else {
            QVERIFY(!QFileInfo::exists(target + "/a.txt"));
            // Not even the subfolder may exist, which shows that the question comes before any
            // folder is created.
            QVERIFY(!QFileInfo::exists(target + "/sub"));
        }
    }

    // An encrypted entry brings the password question in both programs; Skip leaves only that
    // entry out and says so at the end.
    void passwordQuestion_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<bool>("skip");
        QTest::newRow("spillto, password") << SpillKind::To << false;
        QTest::newRow("spillhere, password") << SpillKind::Here << false;
        QTest::newRow("spillhere, skip") << SpillKind::Here << true;
    }
    void passwordQuestion()
    {
        QFETCH(SpillKind, kind);
        QFETCH(bool, skip);
        const QString folder = home_->root() + "/data";
        const QString archive = ArchiveBuilder::zipNewFiles(
            home_->root() + "/src", folder + "/Set.zip",
            {{"a.txt", "locked a\n"}, {"b.txt", "locked b\n"}}, {"-P", "secret"});
        QVERIFY(!archive.isEmpty());
        ScriptedResponder responder;
        if (kind == SpillKind::To)
            responder.queueFolderReply(folder);
        // Answers are used in the order they are queued. With skip, the first goes to a.txt and
        // the password to b.txt; without it, the password is given at a.txt and must serve b.txt
        // as well.
        if (skip)
            responder.queuePasswordAnswer({2, {}, false});
        responder.queuePasswordAnswer({1, "secret", true});
        if (skip)
            responder.queueMessageReply(MsgBox::Ok);
        QCOMPARE(run(kind, {archive}), 0);
        // Two locked entries but a single question when the password is given, so the answer is
        // kept for the second entry. Skipping gives no password to keep, hence the second
        // question.
        QCOMPARE(responder.passwordQuestions().size(), skip ? 2 : 1);
        // Nothing may be left in the queues, which proves that the expected dialogs really came
        // up.
        QCOMPARE(responder.pendingReplies(), 0);
        QCOMPARE(QFile::exists(folder + "/a.txt"), !skip);
        QCOMPARE(readAll(folder + "/b.txt"), QByteArray("locked b\n"));
        QCOMPARE(responder.messages().size(), skip ? 1 : 0);
        if (skip)
            QVERIFY(responder.messages()[0].text.endsWith("\na.txt"));
    }

    void archiveIsNeverReplaced_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::newRow("spillhere") << SpillKind::Here;
        QTest::newRow("spillto, into the archive's folder") << SpillKind::To;
    }
    // An entry of the archive's own name is refused, and the message names where it would go.
    void archiveIsNeverReplaced()
    {
        QFETCH(SpillKind, kind);
        const QString folder = home_->root() + "/data";
        const QString archive = folder + "/Self.zip";
        QVERIFY(QDir().mkpath(folder));
        // Python's zipfile writes entries from strings under any name, so an entry can be called
        // Self.zip without such a file existing. It comes before a.txt, so the a.txt found later
        // shows that the run went on after the refusal.
        const auto made =
            ArchiveBuilder::run("python3", {"-c",
                                            "import sys, zipfile\n"
                                            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                            "    z.writestr('Self.zip', 'not the archive')\n"
                                            "    z.writestr('a.txt', 'new a\\n')\n",
                                            archive});
        QVERIFY2(made.started && made.exitCode == 0, made.output.constData());
        const QByteArray before = readAll(archive);
        ScriptedResponder responder;
        if (kind == SpillKind::To)
            responder.queueFolderReply(folder);
        responder.queueMessageReply(MsgBox::Ok);
        // One refused entry is enough for a failure status, although the other entry was
        // extracted.
        QCOMPARE(run(kind, {archive}), 1);
        QCOMPARE(readAll(archive), before);
        QCOMPARE(readAll(folder + "/a.txt"), QByteArray("new a\n"));
        QCOMPARE(responder.messages().size(), 1);
        QCOMPARE(responder.messages()[0].text,
                 "UNZIP error: Entry would replace the archive being read, skipped\n" + archive);
        QCOMPARE(responder.messages()[0].flags, int(MsgBox::Exclamation));
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<QByteArray>("contents");  // empty: no file at all
        QTest::addColumn<QStringList>("messages"); // the first line, any of these
        QTest::addColumn<QString>("reason");       // after the archive's path on the second line
        QTest::addColumn<bool>("offered");         // the message offers a repair (declined)
        const QStringList notFound{"UNZIP error: File not found"};
        const QStringList notAnArchive{"UNZIP error: Zip file structure invalid",
                                       "UNZIP error: Error opening archive"};
        // The reason is the system's own text for ENOENT, taken at run time because its wording
        // depends on the platform and locale.
        const QString noFile = ": " + QString::fromLocal8Bit(strerror(ENOENT));
        QTest::newRow("spillto, missing")
            << SpillKind::To << QByteArray() << notFound << noFile << false;
        QTest::newRow("spillhere, missing")
            << SpillKind::Here << QByteArray() << notFound << noFile << false;
        QTest::newRow("spillhere, not an archive")
            << SpillKind::Here << QByteArray(300, 'x') << notAnArchive << ": Not a zip archive"
            << false;
        QTest::newRow("spillto, truncated")
            << SpillKind::To << QByteArray("truncated")
            << QStringList{"UNZIP error: Unexpected end of zip file"} << QString() << true;
    }
    // The table's text first, then the archive and why it failed.
    void failuresAreReported()
    {
        QFETCH(SpillKind, kind);
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, messages);
        QFETCH(QString, reason);
        QFETCH(bool, offered);
        const QString archive = home_->root() + "/data/Bad.zip";
        // This content is a marker, not the bytes to write: a good archive is made and then cut to
        // 100 bytes. That loses the end record, which is the last thing in a zip file, and leads
        // to the repair offer.
        if (contents == "truncated") {
            makeArchive(archive);
            QFile file(archive);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(100));
        } else if (!contents.isEmpty()) {
            QVERIFY(ArchiveBuilder::writeFile(home_->root() + "/data", "Bad.zip", contents));
        }
        ScriptedResponder responder;
        if (kind == SpillKind::To)
            responder.queueFolderReply(home_->root() + "/target");
        // Declining the repair must leave the file as it was, which the byte comparison further
        // down checks.
        responder.queueMessageReply(offered ? MsgBox::No : MsgBox::Ok);
        ShownWindows windows;
        const QByteArray before = ArchiveBuilder::readFile(archive);
        QVERIFY(run(kind, {archive}) != 0);
        QCOMPARE(responder.messages().size(), 1);
        const QStringList lines = responder.messages()[0].text.split('\n');
        // A plain failure has two lines, the error and the archive with its reason. The offer has
        // four, with the question on the last.
        QCOMPARE(lines.size(), offered ? 4 : 2);
        QVERIFY2(messages.contains(lines[0]), qPrintable(lines[0]));
        QCOMPARE(lines[1], archive + reason);
        if (offered)
            QCOMPARE(lines[3], QString("Try to repair it?"));
        QCOMPARE(responder.messages()[0].flags,
                 offered ? int(MsgBox::YesNo | MsgBox::Question) : int(MsgBox::Exclamation));
        QCOMPARE(ArchiveBuilder::readFile(archive), before);
        // The window was already up when the failure was found, unlike the refusal of a pipe or
        // folder, which comes before any window.
        QCOMPARE(windows.shown.size(), 1);
    }

    void nonRegularArchiveIsRefused_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::addColumn<QString>("thing");
        // One row for each kind and program, so a kind added to NonRegularFiles is tested here
        // without further changes.
        for (const QString &thing : NonRegularFiles::kinds()) {
            QTest::addRow("spillto, %s", qPrintable(thing)) << SpillKind::To << thing;
            QTest::addRow("spillhere, %s", qPrintable(thing)) << SpillKind::Here << thing;
        }
    }
    // A pipe, socket, device or folder is refused at once: no folder asked for, no window, and
    // no read that would wait on a pipe or run on along /dev/zero.
    void nonRegularArchiveIsRefused()
    {
        QFETCH(SpillKind, kind);
        QFETCH(QString, thing);
        const QString path = NonRegularFiles::make(home_->root(), thing);
        QVERIFY(!path.isEmpty());
        ScriptedResponder responder;
        // Only the message is answered. No folder reply is queued for either program, because the
        // refusal has to come before the folder dialog.
        responder.queueMessageReply(MsgBox::Ok);
        ShownWindows windows;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(run(kind, {path}), 1);
        // Shows that the refusal needs no reading: a read that waits or has no end would not be
        // over within a second.
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(responder.messages().size(), 1);
        QCOMPARE(responder.messages()[0].text,
                 path + QStringLiteral(" is not a file that can be read as an archive."));
        QCOMPARE(responder.messages()[0].flags, int(MsgBox::Exclamation));
        QVERIFY(responder.folderTitles().isEmpty());
        QVERIFY(windows.shown.isEmpty());
    }

    // An archive whose directory is gone: Yes to the offer repairs it beside itself and
    // extracts what came back.
    void damagedArchiveIsRepairedThenExtracted_data()
    {
        QTest::addColumn<SpillKind>("kind");
        QTest::newRow("spillto") << SpillKind::To;
        QTest::newRow("spillhere") << SpillKind::Here;
    }
    void damagedArchiveIsRepairedThenExtracted()
    {
        QFETCH(SpillKind, kind);
        const QString archive = home_->root() + "/data/Cut.zip";
        makeArchive(archive);
        QByteArray bytes = ArchiveBuilder::readFile(archive);
        // Cuts 20 bytes into the first directory record, whose fixed part alone is 46 bytes. The
        // entries' own headers and data lie before it and stay whole, so both files can be
        // recovered.
        bytes.truncate(bytes.indexOf("PK\x01\x02") + 20);
        QVERIFY(ArchiveBuilder::writeFile(home_->root() + "/data", "Cut.zip", bytes));
        ScriptedResponder responder;
        const QString target =
            kind == SpillKind::To ? home_->root() + "/target" : home_->root() + "/data";
        QVERIFY(QDir().mkpath(target));
        if (kind == SpillKind::To)
            responder.queueFolderReply(target);
        // Two messages in this order: Yes accepts the repair and Ok closes the report on it.
        // Extraction follows in the same run, without a second start.
        responder.queueMessageReply(MsgBox::Yes);
        responder.queueMessageReply(MsgBox::Ok);
        ShownWindows windows;
        QCOMPARE(run(kind, {archive}), 0);
        QCOMPARE(responder.messages().size(), 2);
        QVERIFY(responder.messages()[0].text.endsWith("Try to repair it?"));
        QVERIFY2(responder.messages()[1].text.startsWith(
                     "The archive was repaired: 2 entries recovered."),
                 qPrintable(responder.messages()[1].text));
        // The damaged bytes survive unchanged under a name of their own, so a repair does not
        // destroy what it started from.
        QCOMPARE(ArchiveBuilder::readFile(home_->root() + "/data/Cut.damaged.zip"), bytes);
        verifyExtracted(target);
    }

    void spillHereAsAProgram_data()
    {
        QTest::addColumn<bool>("withArchive");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("archive") << true << 0;
        QTest::newRow("no archive") << false << 2;
    }
    // Starts the built executable, so its own main and exit code are covered and not just the
    // function it calls.
    void spillHereAsAProgram()
    {
        QFETCH(bool, withArchive);
        QFETCH(int, exitCode);
        const QString archive = home_->root() + "/shelf/Set.zip";
        makeArchive(archive);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt's offscreen platform needs no display, so this also runs on a machine without one.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        // Differs from the archive's folder on purpose: files must land in shelf, beside the
        // archive, and a run without an archive must not drop any here.
        process.setWorkingDirectory(home_->root());
        process.start(SPILLHERE_EXE, withArchive ? QStringList{archive} : QStringList{});
        QVERIFY(process.waitForFinished(60000));
        // Checked first, since the exit code means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        if (withArchive)
            verifyExtracted(home_->root() + "/shelf");
        else
            QVERIFY(!QFile::exists(home_->root() + "/a.txt"));
    }

    // On a real display the failure message stands until it is answered; then the program
    // ends with a failure status.
    void spillHereReportsDamageOnADisplay()
    {
        if (!ArchiveBuilder::toolAvailable("xvfb-run") || !ArchiveBuilder::toolAvailable("xdotool"))
            QSKIP("needs xvfb-run and xdotool (the set-up installs both)");
        const QString folder = home_->root() + "/shelf";
        QVERIFY(ArchiveBuilder::writeFile(folder, "Bad.zip", QByteArray(300, 'x')));
        // With sh -c the first word after the script becomes $0, the program, and the next $1, the
        // archive. The program runs in the background while xdotool waits up to 30 seconds for a
        // window, presses Return in it, and wait then fetches the program's status. The name
        // pattern is anchored at both ends so that it matches the message titled Tarnwick and not
        // a progress window titled "Tarnwick: bad.zip".
        const QString script = QStringLiteral(
            "\"$0\" \"$1\" & pid=$!\n"
            "win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tarnwick$' | head -1)\n"
            "[ -n \"$win\" ] && echo shown && xdotool windowfocus --sync \"$win\" key Return\n"
            "wait $pid; echo \"exit $?\"\n");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An inherited offscreen setting would keep the program off the X display, and xdotool
        // would find no window.
        env.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home_->root());
        process.start("xvfb-run", {"-a", "sh", "-c", script, SPILLHERE_EXE, folder + "/Bad.zip"});
        // Longer than the 30 seconds the script may spend searching, so a missing window is
        // reported through the "shown" check and not as a bare timeout.
        QVERIFY(process.waitForFinished(90000));
        const QStringList lines =
            QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.contains("shown"), qPrintable(lines.join(" | ")));
        // Looks for the line by its content, as other output may be mixed in.
        QCOMPARE(lines.filter("exit ").size(), 1);
        QVERIFY(lines.filter("exit ")[0] != "exit 0");
        // Bad.zip alone remains, so the failed run left no partial or temporary files beside it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"Bad.zip"});
    }

private:
    // Set only between init() and cleanup(). Each row gets a fresh home, so files and archives of
    // one row cannot meet those of another.
    std::unique_ptr<TempHome> home_;
};

// Creates the QApplication before the test object, as the widgets and the event filter need. The
// .moc include after it is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestSpill)
#include "tst_spill.moc"

// What a stopped run leaves: a delete, a comment and a repair leave the archive byte for byte as
// it was, a test and a view end promptly having written nothing (a view starts no viewer).
#include "ArchiveBuilder.h"
#include "CancelSupport.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "shared/Settings.h"
#include "shared/SettingsKeys.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/ExtractRequest.h"
#include "tarnwick/extract/PrivateTemp.h"
#include "tarnwick/extract/View.h"
#include "tarnwick/forms/Comment.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/maintenance/CommentEditor.h"
#include "tarnwick/maintenance/DeleteRun.h"
#include "tarnwick/maintenance/RepairArchive.h"
#include "tarnwick/state/ProgramState.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

enum class Run { Delete, Comment, Repair, Test, View };

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

// One data-driven test covers all five kinds of run. start() sends each through its own entry
// point, MidRun clicks the frame's Cancel button on the way, and the test then compares the
// archive, its folder and the private temp folder with their state before the run.
class TestCancelKeeps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stoppedRunChangesNothing_data();
    void stoppedRunChangesNothing();

private:
    int start(Run run, Form1 *window, const QString &archive, RunReport &report);

    QTemporaryDir fixtures_;
    QString zerosArchive_;
    QString noiseArchive_;
    FrameSession s_;
};

void TestCancelKeeps::initTestCase()
{
    QVERIFY(fixtures_.isValid());
    // Zeros make a small archive that takes a while to read whole.
    const QString source = fixtures_.filePath("source");
    zerosArchive_ = fixtures_.filePath("zeros.zip");
    // Must come before the noise archive is made: it leaves small.txt in the source folder, and
    // that file goes into the second archive too. Here big.bin is the first entry.
    QVERIFY(makeZerosArchive(source, zerosArchive_, "a small entry\n", qint64(1) << 30, false));
    // Random bytes stored: every rewrite of the archive copies all of them, and a repair reads
    // them back entry by entry, so its bar moves before its end.
    QStringList stored;
    // 20 files of 8 MiB make 160 MiB; with small.txt the archive has the 21 entries the test later
    // counts in the window.
    for (int i = 0; i < 20; ++i) {
        stored.append(QStringLiteral("stored%1.bin").arg(i));
        QVERIFY(ArchiveBuilder::writeFile(source, stored.last(),
                                          ArchiveBuilder::randomBytes(8 << 20, quint32(i))));
    }
    noiseArchive_ = fixtures_.filePath("noise.zip");
    const auto made =
        ArchiveBuilder::zipFiles(source, noiseArchive_, stored + QStringList{"small.txt"}, {"-0"});
    QVERIFY2(made.exitCode == 0, made.output.constData());
}

void TestCancelKeeps::init()
{
    QVERIFY(s_.start(false));
    registerStartUpCommands();
}

void TestCancelKeeps::cleanup()
{
    s_.end();
}

// Starts the run through its entry point; the run's result code.
int TestCancelKeeps::start(Run run, Form1 *window, const QString &archive, RunReport &report)
{
    switch (run) {
    case Run::Delete:
        // Removes only the small entry, so all 20 stored files still have to be carried over into
        // the new archive.
        return runDelete({archive, {{"small.txt", 0}}, window}, report);
    case Run::Comment: {
        Comment form;
        // The form is filled in and its button clicked directly, without being shown. The click
        // returns when the button's handler does, and the result is then read from the zip
        // control.
        CommentEditor editor(form, "archive.zip", QString(), window);
        form.ui->Text1->setPlainText("a comment that is never written");
        form.ui->Command4->click();
        return zipControl().get(Zip::ResultCode).toInt();
    }
    case Run::Repair:
        return runRepair({archive, 0, nullptr}, report);
    case Run::Test: {
        ExtractRequest request;
        request.archive = archive;
        request.wholeArchive = true;
        // A test of the whole archive, so no destination is set.
        request.test = true;
        request.options = UnzipOptions{1, 0, 0, {}};
        return runExtract(request, report);
    }
    case Run::View:
        // Gives no code back here, so the result is taken from the unzip control.
        viewRow(*window, 0);
        return unzipControl().get(Unzip::ResultCode).toInt();
    }
    // Reached only with a value outside the enum.
    return -1;
}

void TestCancelKeeps::stoppedRunChangesNothing_data()
{
    QTest::addColumn<int>("run");
    // This flag also picks the fixture, the expected entry count (21 or 2) and whether the result
    // is compared with ZipCode or UnzipCode.
    QTest::addColumn<bool>("rewrites"); // the run writes a new archive
    QTest::newRow("delete") << int(Run::Delete) << true;
    QTest::newRow("comment") << int(Run::Comment) << true;
    QTest::newRow("repair") << int(Run::Repair) << true;
    QTest::newRow("test") << int(Run::Test) << false;
    QTest::newRow("view") << int(Run::View) << false;
}

void TestCancelKeeps::stoppedRunChangesNothing()
{
    QFETCH(int, run);
    QFETCH(bool, rewrites);
    const QString archive = s_.dir->filePath("archive.zip");
    QVERIFY(QFile::copy(rewrites ? noiseArchive_ : zerosArchive_, archive));
    // QFile::copy takes the source's permissions along. Owner write is added so that an unchanged
    // archive cannot simply be the result of a read-only file.
    QVERIFY(QFile::setPermissions(archive, QFile::permissions(archive) | QFile::WriteOwner));
    const QByteArray before = ArchiveBuilder::readFile(archive);
    // A viewer that leaves a mark when it starts.
    const QString mark = s_.dir->filePath("viewer-started");
    // The script lies in the fixtures folder and only its mark would land in the work folder,
    // whose listing is compared at the end.
    const QString viewer = fixtures_.filePath("viewer.sh");
    QVERIFY(ArchiveBuilder::writeFile(fixtures_.path(), "viewer.sh",
                                      "#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n"));
    QVERIFY(QFile::setPermissions(viewer, QFile::permissions(viewer) | QFile::ExeOwner));
    writeSetting(QLatin1String(Section::Preferences), QLatin1String(Key::Viewer), viewer);

    listCommandLineArchive(archive);
    Form1 *window = archiveWindows[1];
    QVERIFY(window);
    QCOMPARE(window->List1->count(), rewrites ? 21 : 2);
    const QString privateFolder = privateTempFolder();
    QVERIFY(!privateFolder.isEmpty());
    // A snapshot, since the folder need not be empty; the run may add nothing to it and remove
    // nothing from it.
    const QStringList privateBefore = filesIn(privateFolder);

    ShareReport report;
    QElapsedTimer sinceCancel;
    qint64 stopMs = -1;
    // The comment and view runs are not given the report, so its share stays 0 for them. Taking
    // the larger of the report and the frame's bar works for all five.
    MidRun cancel([&] { return std::max(report.share, int(s_.frame->pBar.value())); },
                  [this] { click(s_.frame->cmdCancel); }, sinceCancel);
    const QMetaObject::Connection ended =
        connect(&ActionRunner::monitor(), &RunMonitor::runEnded, this, [&] {
            // Timed at the end of the run rather than after start() returns, which may include
            // further work. Ends before the click are ignored, and only the first one after it
            // counts.
            if (cancel.fired() && stopMs < 0)
                stopMs = sinceCancel.elapsed();
        });
    const int code = start(Run(run), window, archive, report);
    // The lambda refers to locals of this function while the test object lives on, so a connection
    // left in place would reach dead variables in the next row.
    disconnect(ended);
    QVERIFY(cancel.fired());
    // A repair is only held to what it leaves: how it ends is its own business.
    if (Run(run) != Run::Repair) {
        QCOMPARE(code, rewrites ? int(ZipCode::Cancelled) : int(UnzipCode::Cancelled));
        QVERIFY2(stopMs >= 0 && stopMs < 1000, qPrintable(QString::number(stopMs)));
    }
    QVERIFY(ArchiveBuilder::readFile(archive) == before);
    // Neither a work file of the rewrite nor the viewer's mark may be left beside the archive.
    QCOMPARE(sorted(filesIn(s_.dir->path())), QStringList{"archive.zip"});
    QCOMPARE(filesIn(privateFolder), privateBefore);
    QCOMPARE(window->List2->count(), 0);
    QVERIFY(!QFile::exists(mark));
}

QTEST_MAIN(TestCancelKeeps)
#include "tst_cancelkeeps.moc"

// Stopping a run: the frame's Cancel button, Escape and the close box, and the extract
// programs' Cancel button, each while a large entry is being written.
#include "ArchiveBuilder.h"
#include "CancelSupport.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include "engine/ActionRunner.h"
#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "shared/PictureBox.h"
#include "shared/ProgressBar.h"
#include "spillto/SpillForm.h"
#include "tarnwick/add/AddRequest.h"
#include "tarnwick/extract/ExtractCommand.h"
#include "tarnwick/extract/ExtractRequest.h"
#include "tarnwick/frame/FrameTexts.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"
#include "tarnwick/state/ProgramState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// 1 GiB, or 1,073,741,824 bytes. makeZerosArchive writes whole blocks of 1 MiB, here 1024 of them,
// so a value that is not a multiple of 1 MiB would be rounded up on disk and the size check in
// closeBoxAsksToStop would fail.
constexpr qint64 bigSize = qint64(1) << 30; // zeros: a small archive that takes a while to write

} // namespace

// Each test starts a run with a call that returns only when the run is over. The action in the
// middle comes from MidRun, whose timer fires while that call is still on the stack, so what it
// recorded can be checked straight after the call. The big archive is built once and shared; the
// frame, home and work folder are new for each test.
class TestCancel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelledExtraction_data();
    void cancelledExtraction();
    void cancelledAddKeepsArchive();
    void closeBoxAsksToStop_data();
    void closeBoxAsksToStop();
    void spillWindowCancel();

private:
    // Kept apart from the session's work folder, so the archive outlives cleanup() and does not
    // turn up in the folder listings the tests compare.
    QTemporaryDir fixtures_;
    QString bigArchive_;
    FrameSession s_;
};

void TestCancel::initTestCase()
{
    QVERIFY(fixtures_.isValid());
    const QString source = fixtures_.filePath("source");
    bigArchive_ = fixtures_.filePath("big.zip");
    // With small.txt first in the archive, it is complete by the time big.bin is being written.
    // The tests that stop an extraction rely on this when they expect exactly small.txt to be
    // left.
    QVERIFY(makeZerosArchive(source, bigArchive_, "complete before the big one\n", bigSize, true));
}

void TestCancel::init()
{
    QVERIFY(s_.start(true));
    registerExtractCommands();
}

void TestCancel::cleanup()
{
    // Deletes the frame first, while the responder, the work folder and the home still exist.
    s_.end();
}

void TestCancel::cancelledExtraction_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

// The entry being written goes, the one already complete stays, and the run ends promptly.
void TestCancel::cancelledExtraction()
{
    QFETCH(bool, escape);
    const QString destination = s_.dir->filePath("out");
    QVERIFY(QDir().mkpath(destination));
    ExtractRequest request;
    request.archive = bigArchive_;
    request.wholeArchive = true;
    request.destination = destination;
    request.options = UnzipOptions{1, 0, 0, {}};

    // Hidden before the run, so that buttonShown can only come from the run itself.
    QVERIFY(s_.frame->cmdCancel->isHidden());
    // Any other control waits for the end of the run.
    QPushButton other(QStringLiteral("other"));
    // Without a parent this is a window of its own, and it must be shown before it has the window
    // handle that the mouse and key events below are sent to.
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    int otherClicks = 0;
    connect(&other, &QPushButton::clicked, this, [&otherClicks] { ++otherClicks; });
    bool buttonShown = false;
    QElapsedTimer sinceCancel;
    ShareReport report;
    MidRun cancel([&report] { return report.share; },
                  [&] {
                      // Sampled during the run, because by the time runExtract returns the two
                      // buttons have changed places again.
                      buttonShown =
                          s_.frame->cmdCancel->isVisible() && s_.frame->Command1->isHidden();
                      // One mouse click and one Space reach the other button before the run is
                      // told to stop; neither may act until the run has ended.
                      click(&other);
                      QTest::keyClick(other.windowHandle(), Qt::Key_Space);
                      if (escape)
                          QTest::keyClick(s_.frame->windowHandle(), Qt::Key_Escape);
                      else
                          click(s_.frame->cmdCancel);
                  },
                  sinceCancel);
    const int code = runExtract(request, report);
    // Checked before the time, since sinceCancel is started only when MidRun fires.
    QVERIFY(cancel.fired());
    QCOMPARE(code, int(UnzipCode::Cancelled));
    QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
    QVERIFY(buttonShown);
    // Must come before the next line: QTRY_COMPARE lets events through, and the held mouse click
    // and key press then arrive as 1 + 1 = 2 clicks.
    QCOMPARE(otherClicks, 0);
    QTRY_COMPARE(otherClicks, 2);
    // filesIn also lists hidden and system entries, so a partly written big.bin or a leftover work
    // file under another name would fail here.
    QCOMPARE(filesIn(destination), QStringList{"small.txt"});
    QCOMPARE(ArchiveBuilder::readFile(destination + "/small.txt"),
             QByteArray("complete before the big one\n"));
    QVERIFY(s_.frame->cmdCancel->isHidden());
    QVERIFY(!s_.frame->Command1->isHidden());
}

void TestCancel::cancelledAddKeepsArchive()
{
    const QString folder = s_.dir->filePath("in");
    const QString archive =
        ArchiveBuilder::zipNewFiles(folder, s_.dir->filePath("kept.zip"), {{"first.txt", "one\n"}});
    QVERIFY(!archive.isEmpty());
    // The reference for the byte comparison after the run.
    QVERIFY(QFile::copy(archive, s_.dir->filePath("copy.zip")));
    // 96 MiB of random bytes hardly compress, which keeps the add busy long enough to be stopped
    // between 5 and 99 percent.
    QVERIFY(
        ArchiveBuilder::writeFile(folder, "noise.bin", ArchiveBuilder::randomBytes(96 << 20, 12)));

    AddRequest request;
    request.archive = archive;
    request.items = {folder + "/noise.bin"};
    request.options.zipAction = 4;
    QElapsedTimer sinceCancel;
    ShareReport report;
    MidRun cancel([&report] { return report.share; }, [this] { click(s_.frame->cmdCancel); },
                  sinceCancel);
    const int code = runAdd(request, report);
    QVERIFY(cancel.fired());
    QCOMPARE(code, int(ZipCode::Cancelled));
    QVERIFY(sinceCancel.elapsed() < 1000);
    QCOMPARE(ArchiveBuilder::readFile(archive),
             ArchiveBuilder::readFile(s_.dir->filePath("copy.zip")));
    // A work file left beside the archive would appear as a fourth name.
    QCOMPARE(filesIn(s_.dir->path()), (QStringList{"copy.zip", "in", "kept.zip"}));
}

void TestCancel::closeBoxAsksToStop_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("stop") << int(MsgBox::Yes);
    QTest::newRow("go on") << int(MsgBox::No);
}

// The window system's close request reaches the frame during the run; the frame asks first.
void TestCancel::closeBoxAsksToStop()
{
    QFETCH(int, answer);
    const QString destination = s_.dir->filePath("out");
    QVERIFY(QDir().mkpath(destination));
    ExtractRequest request;
    request.archive = bigArchive_;
    request.wholeArchive = true;
    request.destination = destination;
    request.options = UnzipOptions{1, 0, 0, {}};
    // Queued before the run, because the question comes up while runExtract is still blocking.
    s_.responder->queueMessageReply(answer);

    QElapsedTimer sinceClose;
    ShareReport report;
    MidRun closeBox([&report] { return report.share; },
                    [this] {
                        // As the window system delivers the close box: to the window.
                        QCloseEvent close;
                        QSpontaneKeyEvent::setSpontaneous(&close);
                        QCoreApplication::sendEvent(s_.frame->windowHandle(), &close);
                    },
                    sinceClose);
    const int code = runExtract(request, report);
    QVERIFY(closeBox.fired());
    // Exactly one question: none would leave first() without an element, and a second would mean
    // the frame asked again.
    QCOMPARE(s_.responder->messages().size(), 1);
    QCOMPARE(s_.responder->messages().first().text, FrameText::stopRunningAction());
    if (answer == MsgBox::Yes) {
        QCOMPARE(code, int(UnzipCode::Cancelled));
        QCOMPARE(filesIn(destination), QStringList{"small.txt"});
        // Polled, as the window may go only after runExtract has returned and events are handled
        // again.
        QTRY_VERIFY(!s_.frame->isVisible());
    } else {
        QCOMPARE(code, int(UnzipCode::Success));
        QCOMPARE(QFileInfo(destination + "/big.bin").size(), bigSize);
        // Gives a close that was merely put off time to happen, so that the check below would
        // notice it.
        QTest::qWait(50);
        QVERIFY(s_.frame->isVisible());
    }
}

void TestCancel::spillWindowCancel()
{
    const QString destination = s_.dir->filePath("out");
    QVERIFY(QDir().mkpath(destination));
    spill::Form1 form(spill::SpillKind::To);
    // Taken before the run; the form must be back at this size afterwards, whatever room the
    // Cancel button needed.
    const QSize restSize = form.size();
    form.archivePath = bigArchive_;
    form.targetFolder = destination;
    form.progressBar().setCanvas(form.pb());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    bool shownBelowBar = false;
    QElapsedTimer sinceCancel;
    // There is no RunReport here, so the share is read from the form's own progress bar.
    MidRun cancel([&form] { return form.progressBar().value(); },
                  [&] {
                      // QRect::bottom() is the last row inside the rectangle: a bar at y 10 with
                      // height 20 ends at 29, so a button at 30 counts as below it. The button
                      // must also lie wholly inside the form, not be cut off by its edge.
                      shownBelowBar =
                          form.cmdCancel()->isVisible() &&
                          form.cmdCancel()->geometry().top() > form.pb()->geometry().bottom() &&
                          form.rect().contains(form.cmdCancel()->geometry());
                      click(form.cmdCancel());
                  },
                  sinceCancel);
    form.extractSelectedFiles();
    QVERIFY(cancel.fired());
    // extractSelectedFiles gives no code back here, so the outcome is read from the control.
    QCOMPARE(form.duz()->get(Unzip::ResultCode).toInt(), int(UnzipCode::Cancelled));
    QVERIFY(shownBelowBar);
    QCOMPARE(filesIn(destination), QStringList{"small.txt"});
    QVERIFY(form.cmdCancel()->isHidden());
    QCOMPARE(form.size(), restSize);
}

QTEST_MAIN(TestCancel)
#include "tst_cancel.moc"

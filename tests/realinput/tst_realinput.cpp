// What only real pointer input through a window manager shows: the frame's close box during a
// long extraction, and rows of an archive window dragged out onto another window. The suite
// runs itself again under xvfb-run with openbox and moves the pointer with xdotool.
#include "ArchiveBuilder.h"
#include "ModalDriver.h"
#include "RealDisplay.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include "engine/ActionRunner.h"
#include "engine/ResultCodes.h"
#include "engine/ZipControl.h"
#include "shared/OptionRecords.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/extract/ExtractRequest.h"
#include "tarnwick/forms/FileList.h"
#include "tarnwick/forms/FolderList.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmZip.h"
#include "tarnwick/frame/FrameTexts.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"
#include "tarnwick/frame/StartUpFrame.h"
#include "tarnwick/state/ProgramState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <memory>

namespace {

bool framed(const QWidget *w)
{
    return w->windowHandle() && !w->windowHandle()->frameMargins().isNull();
}

// Pointer input through the X server, as a user's: xdotool's commands, one run, started
// without waiting for it (the program must go on handling its events meanwhile).
void pointer(QProcess &process, const QStringList &commands)
{
    process.start(QStringLiteral("xdotool"), commands);
}

QStringList moveTo(const QPoint &at)
{
    return {"mousemove", QString::number(at.x()), QString::number(at.y())};
}

// The close box of openbox's title bar: the right-most button, as tall as the bar.
QPoint closeBox(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const int bar = window->geometry().top() - outer.top();
    return {outer.right() - bar / 2, outer.top() + bar / 2};
}

// A window of the test's own that takes dropped files and keeps their content.
class DropTarget : public QWidget
{
public:
    DropTarget()
    {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("drop target"));
    }
    QMap<QString, QByteArray> files; // by file name
    int drops = 0;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        ++drops;
        for (const QUrl &url : event->mimeData()->urls())
            files.insert(QFileInfo(url.toLocalFile()).fileName(),
                         ArchiveBuilder::readFile(url.toLocalFile()));
        event->acceptProposedAction();
    }
};

struct QuietReport final : RunReport
{
    int share = 0;
    void progress(qint32 percent) override { share = std::max(share, int(percent)); }
    int message(const QString &, int) override { return 1; }
};

} // namespace

/// Runs the checks below on a real display.
class TestRealInput : public QObject
{
    Q_OBJECT
private slots:
    void onADisplay();
};

void TestRealInput::onADisplay()
{
    for (const char *tool : {"xvfb-run", "openbox", "xdotool"}) {
        if (!ArchiveBuilder::toolAvailable(tool))
            QSKIP("needs xvfb-run, openbox and xdotool (the set-up installs them)");
    }
    QString report;
    const bool passed = RealDisplay::runChecks(240000, &report);
    if (!passed)
        qWarning().noquote() << report;
    QVERIFY2(passed, "checks failed on the display; their report is above");
}

/// The checks themselves, run by the suite on the display it started.
class OnDisplay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void closeBoxStopsExtraction();
    void dragRowsOut();
    void addFilesCancelWithPointer();

private:
    MDIForm1 *frame_ = nullptr;
    QTemporaryDir fixtures_;
    std::unique_ptr<TempHome> home_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void OnDisplay::initTestCase()
{
    // The window manager starts beside the suite: wait until it frames a window.
    QWidget probe;
    probe.resize(100, 100);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    QTRY_VERIFY_WITH_TIMEOUT(framed(&probe), 20000);
    QVERIFY(fixtures_.isValid());
    // The frame closed by its close box ends the program, which would end every later event
    // loop at once, a drag's among them.
    QApplication::setQuitOnLastWindowClosed(false);
}

void OnDisplay::init()
{
    resetProgramState();
    setProgramEnd([] {});
    home_ = std::make_unique<TempHome>();
    dir_ = std::make_unique<QTemporaryDir>();
    ActiveUnzipOptions = UnzipOptions{1, 0, 0, {}};
    frame_ = new MDIForm1;
    frame_->setGeometry(40, 60, 900, 640);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_));
    QTRY_VERIFY_WITH_TIMEOUT(framed(frame_), 10000);
    frame_->load();
    registerStartUpCommands();
}

void OnDisplay::cleanup()
{
    delete frame_;
    frame_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dir_.reset();
    home_.reset();
}

// A click on the close box while an extraction runs asks first; Yes stops the run, leaves no
// part of the entry it was writing and closes the frame.
void OnDisplay::closeBoxStopsExtraction()
{
    const QString source = fixtures_.filePath("source");
    QVERIFY(ArchiveBuilder::writeFile(source, "small.txt", "complete before the big one\n"));
    QFile big(source + "/big.bin");
    QVERIFY(big.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 20, '\0');
    for (int i = 0; i < 2048; ++i) // zeros: a small archive that takes a while to write
        QVERIFY(big.write(block) == block.size());
    big.close();
    const QString archive = fixtures_.filePath("big.zip");
    const auto made = ArchiveBuilder::zipFiles(source, archive, {"small.txt", "big.bin"}, {"-1"});
    QVERIFY2(made.exitCode == 0, made.output.constData());
    QVERIFY(QFile::remove(source + "/big.bin"));

    const QString destination = dir_->filePath("out");
    QVERIFY(QDir().mkpath(destination));
    ExtractRequest request;
    request.archive = archive;
    request.wholeArchive = true;
    request.destination = destination;
    request.options = UnzipOptions{1, 0, 0, {}};

    QProcess xdotool;
    QString question;
    bool closeClicked = false;
    bool yesClicked = false;
    QuietReport report;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!closeClicked && ActionRunner::anyRunning() && report.share >= 1) {
            closeClicked = true;
            pointer(xdotool, moveTo(closeBox(frame_)) + QStringList{"click", "1"});
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (yesClicked || !box || !box->isVisible() || xdotool.state() != QProcess::NotRunning)
            return;
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        if (!yes)
            return;
        yesClicked = true;
        question = box->text();
        pointer(xdotool,
                moveTo(yes->mapToGlobal(yes->rect().center())) + QStringList{"click", "1"});
    });
    watch.start();
    const int code = runExtract(request, report);
    watch.stop();
    xdotool.waitForFinished(5000);
    QVERIFY(closeClicked);
    QVERIFY(yesClicked);
    QCOMPARE(question, FrameText::stopRunningAction());
    QCOMPARE(code, int(UnzipCode::Cancelled));
    QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"small.txt"});
    QTRY_VERIFY(!frame_->isVisible());
}

// Two selected rows pressed on and dragged, with the real pointer, onto a window that takes
// files: exactly those two arrive, with the entries' bytes.
void OnDisplay::dragRowsOut()
{
    const QList<QPair<QString, QByteArray>> files{
        {"one.txt", "first entry\n"},
        {"two.bin", ArchiveBuilder::randomBytes(200000, 5)},
        {"three.txt", "third entry\n"},
        {"four.txt", "fourth entry\n"}};
    const QString archive =
        ArchiveBuilder::zipNewFiles(dir_->filePath("packed"), dir_->filePath("rows.zip"), files);
    QVERIFY(!archive.isEmpty());
    listCommandLineArchive(archive);
    Form1 *window = archiveWindows[1];
    QVERIFY(window);
    QCOMPARE(window->List1->count(), 4);
    int first = -1;
    window->List1->clearSelection();
    for (int row = 0; row < window->List1->count(); ++row) {
        const QString name = window->List1->companion(row);
        const bool chosen = name == "two.bin" || name == "four.txt";
        window->List1->setRowSelected(row, chosen);
        if (chosen && first < 0)
            first = row;
    }
    QVERIFY(first >= 0);

    DropTarget target;
    target.setGeometry(1100, 200, 300, 300);
    target.show();
    QVERIFY(QTest::qWaitForWindowExposed(&target));
    QTRY_VERIFY_WITH_TIMEOUT(framed(&target), 10000);
    frame_->activateWindow();
    QTest::qWait(200);

    ListingView *list = window->List1;
    const QPoint from =
        list->viewport()->mapToGlobal(list->visualRect(list->model()->index(first, 0)).center());
    const QPoint to = target.mapToGlobal(target.rect().center());
    QProcess xdotool;
    QStringList commands =
        moveTo(from) + QStringList{"sleep", "0.3", "mousedown", "1", "sleep", "0.2"};
    // Past the drag distance first, then on in steps, as a hand moves.
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = from + (to - from) * step / 10;
        commands += moveTo(at) + QStringList{"sleep", step == 1 ? "1" : "0.1"};
    }
    commands += moveTo(to + QPoint(2, 2)) + QStringList{"sleep", "0.5", "mouseup", "1"};
    pointer(xdotool, commands);
    QTRY_VERIFY_WITH_TIMEOUT(target.drops > 0, 20000);
    QVERIFY(xdotool.waitForFinished(10000));
    QCOMPARE(target.drops, 1);
    QCOMPARE(target.files.keys(), (QStringList{"four.txt", "two.bin"}));
    QCOMPARE(target.files.value("two.bin"), files[1].second);
    QCOMPARE(target.files.value("four.txt"), files[3].second);
}

// The Add Files dialog lies over the frame during its run; its own button, clicked with the
// pointer, stops the run and the archive stays as it was.
void OnDisplay::addFilesCancelWithPointer()
{
    const QString folder = dir_->filePath("in");
    const QString archive =
        ArchiveBuilder::zipNewFiles(folder, dir_->filePath("kept.zip"), {{"first.txt", "one\n"}});
    QVERIFY(!archive.isEmpty());
    const QByteArray before = ArchiveBuilder::readFile(archive);
    QVERIFY(
        ArchiveBuilder::writeFile(folder, "noise.bin", ArchiveBuilder::randomBytes(96 << 20, 12)));
    listCommandLineArchive(archive);
    Form1 *window = archiveWindows[1];
    QVERIFY(window);
    // The stopped run's message is answered here; the dialog itself is real.
    ScriptedResponder responder;
    responder.failOnUnexpected = false;

    QProcess xdotool;
    bool clicked = false;
    QString shownText;
    int code = -1;
    QTimer watch;
    watch.setInterval(10);
    QPointer<frmZip> dialog;
    connect(&watch, &QTimer::timeout, this, [&] {
        const int share = frame_->pBar.value();
        if (clicked || !dialog || !ActionRunner::anyRunning() || share < 5 || share >= 100)
            return;
        clicked = true;
        QPushButton *cancel = dialog->ui->cmdCancel;
        shownText = cancel->text();
        pointer(xdotool,
                moveTo(cancel->mapToGlobal(cancel->rect().center())) + QStringList{"click", "1"});
    });
    onNextModal([&](QWidget *modal) {
        dialog = qobject_cast<frmZip *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        (void)QTest::qWaitForWindowExposed(dialog);
        dialog->ui->Dir1->setPath(folder);
        for (int row = 0; row < dialog->ui->File1->count(); ++row)
            dialog->ui->File1->item(row)->setSelected(dialog->ui->File1->item(row)->text() ==
                                                      "noise.bin");
        dialog->ui->cmdAddAll->click();
        watch.start();
        dialog->ui->cmdOK->click();
        watch.stop();
        code = zipControl().get(Zip::ResultCode).toInt();
        dialog->reject();
    });
    addToZipFile(*window);
    xdotool.waitForFinished(5000);
    QVERIFY(clicked);
    QCOMPARE(shownText, QStringLiteral("Cancel"));
    QCOMPARE(code, int(ZipCode::Cancelled));
    QCOMPARE(responder.messages().size(), 1);
    QVERIFY(ArchiveBuilder::readFile(archive) == before);
}

int main(int argc, char **argv)
{
    if (RealDisplay::onDisplay()) {
        QApplication app(argc, argv);
        OnDisplay checks;
        return QTest::qExec(&checks, argc, argv);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestRealInput suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_realinput.moc"

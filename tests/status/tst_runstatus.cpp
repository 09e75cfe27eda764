#include "ArchiveBuilder.h"
#include "ModalDriver.h"
#include "RecordingReport.h"
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/ExtractCommand.h"
#include "tarnwick/extract/ExtractRequest.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/extract/OpenFolderOffer.h"
#include "tarnwick/forms/Form3.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunStatus.h"
#include "tarnwick/maintenance/TestArchive.h"
#include "tarnwick/state/ProgramState.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QList<QPair<QString, QByteArray>> threeFiles{
    {"one.txt", "first"}, {"docs/two.txt", "second"}, {"docs/three.txt", "third"}};

} // namespace

class TestRunStatus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void timeLeft_data();
    void timeLeft();
    void timeLeftAfterTwoSeconds();
    void reportGetsEveryEntry();
    void statusLineShowsEntries();
    void offerOpensFolder_data();
    void offerOpensFolder();
    void noOfferForTestRuns();

private:
    Form1 *listed();
    void extractThroughDialog(const QString &destination);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;
    ModalWatch modals;
    QStringList opened;
};

void TestRunStatus::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    ActiveUnzipOptions = UnzipOptions{1, 0, 0, {}};
    barHoldMs = 0;
    frame = new MDIForm1;
    frame->resize(1000, 700);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    frame->load();
    registerExtractCommands();
    opened.clear();
    setFolderOpener([this](const QString &folder) {
        opened.append(folder);
        return true;
    });
}

void TestRunStatus::cleanup()
{
    setFolderOpener({});
    modals.stop();
    delete frame;
    frame = nullptr;
    responder.reset();
    dir.reset();
    home.reset();
}

Form1 *TestRunStatus::listed()
{
    const QString archive = ArchiveBuilder::zipNewFiles(dir->filePath("source"),
                                                        dir->filePath("archive.zip"), threeFiles);
    if (archive.isEmpty())
        return nullptr;
    listCommandLineArchive(archive);
    Form1 *window = archiveWindows[1];
    if (window)
        window->List1->selectAll();
    return window;
}

void TestRunStatus::extractThroughDialog(const QString &destination)
{
    modals.onNext([destination](QWidget *modal) {
        auto *dialog = qobject_cast<Form3 *>(modal);
        if (!dialog) {
            QTest::qFail("the destination dialog was expected", __FILE__, __LINE__);
            qobject_cast<QDialog *>(modal)->reject();
            return;
        }
        dialog->ui->Text1->setText(destination);
        dialog->ui->Command1->click();
    });
}

void TestRunStatus::timeLeft_data()
{
    QTest::addColumn<quint64>("done");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing done yet") << quint64(0) << quint64(100) << qint64(5000) << "";
    QTest::newRow("nothing to do") << quint64(0) << quint64(0) << qint64(5000) << "";
    QTest::newRow("all done") << quint64(100) << quint64(100) << qint64(5000)
                              << "Less than 1 min left";
    QTest::newRow("half in 20 s") << quint64(50) << quint64(100) << qint64(20000)
                                  << "Less than 1 min left";
    QTest::newRow("half in 59.5 s rounds up to a minute")
        << quint64(1) << quint64(2) << qint64(59500) << "About 1 min left";
    QTest::newRow("a quarter in 1 min")
        << quint64(25) << quint64(100) << qint64(60000) << "About 3 min left";
    QTest::newRow("a quarter of 4 GiB in 1 min")
        << (quint64(1) << 30) << (quint64(1) << 32) << qint64(60000) << "About 3 min left";
    QTest::newRow("10 % in 10 min")
        << quint64(10) << quint64(100) << qint64(600000) << "About 1 h 30 min left";
    QTest::newRow("89 min 40 s rounds to 1 h 30")
        << quint64(1) << quint64(2) << qint64(5380000) << "About 1 h 30 min left";
}

void TestRunStatus::timeLeft()
{
    QFETCH(quint64, done);
    QFETCH(quint64, total);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, expected);
    QCOMPARE(timeLeftText(secondsLeft(done, total, elapsedMs)), expected);
}

// The time left joins the entry only once the run has gone on for two seconds.
void TestRunStatus::timeLeftAfterTwoSeconds()
{
    RunStatus status;
    status.entry("docs/big.bin");
    status.progress(50);
    QCOMPARE(status.text(), QString("docs/big.bin"));
    QTest::qWait(int(RunStatus::timeLeftAfterMs) + 100);
    status.progress(50);
    QCOMPARE(status.text(), QString("docs/big.bin (Less than 1 min left)"));
    status.entry(QString());
    QCOMPARE(status.text(), QString());
    // A new run starts its own clock.
    status.entry("next.txt");
    status.progress(50);
    QCOMPARE(status.text(), QString("next.txt"));
}

void TestRunStatus::reportGetsEveryEntry()
{
    Form1 *w = listed();
    QVERIFY(w);
    ExtractRequest request = requestForSelection(*w, dir->filePath("out"));
    QVERIFY(QDir().mkpath(dir->filePath("out")));
    RecordingReport report;
    QCOMPARE(runExtract(request, report), 0);
    QVERIFY2(report.entries.size() >= 2, qPrintable(report.entries.join('|')));
    QCOMPARE(report.entries.constLast(), QString());
    for (int i = 0; i + 1 < report.entries.size(); ++i) {
        bool known = false;
        for (const auto &file : threeFiles)
            known = known || file.first == report.entries[i];
        QVERIFY2(known, qPrintable(report.entries[i]));
    }
    QVERIFY(responder->messages().isEmpty());
}

// While a run from the dialog goes on the frame's line names the entry; afterwards it is gone.
void TestRunStatus::statusLineShowsEntries()
{
    offerOpenFolder = false;
    Form1 *w = listed();
    QVERIFY(w);
    const QString target = dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    QStringList shown;
    QObject scope;
    connect(&unzipControl(), &UnzipControl::entry, &scope, [&] {
        auto *line = frame->findChild<QLabel *>("runStatus");
        shown.append(line && line->isVisible() ? line->text() : QString("<no line>"));
    });
    extractThroughDialog(target + "/*.*");
    QVERIFY(runCommand(*w, "mnuActionItem", 1));
    QVERIFY(!shown.isEmpty());
    for (const QString &text : std::as_const(shown)) {
        bool known = false;
        for (const auto &file : threeFiles)
            known = known || file.first == text;
        QVERIFY2(known, qPrintable(text));
    }
    auto *line = frame->findChild<QLabel *>("runStatus");
    QVERIFY(line);
    QVERIFY(!line->isVisible());
    QVERIFY(responder->messages().isEmpty());
}

void TestRunStatus::offerOpensFolder_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("opens");
    QTest::newRow("yes") << int(MsgBox::Yes) << true;
    QTest::newRow("no") << int(MsgBox::No) << false;
}

void TestRunStatus::offerOpensFolder()
{
    QFETCH(int, reply);
    QFETCH(bool, opens);
    Form1 *w = listed();
    QVERIFY(w);
    const QString target = dir->filePath("target");
    QVERIFY(QDir().mkpath(target));
    responder->queueMessageReply(reply);
    extractThroughDialog(target + "/*.*");
    QVERIFY(runCommand(*w, "mnuActionItem", 1));
    QVERIFY(QFile::exists(target + "/docs/two.txt"));
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text,
             ExtractText::openFolderQuestion().arg(QDir::toNativeSeparators(target)));
    QCOMPARE(responder->messages()[0].flags,
             MsgBox::YesNo | MsgBox::Question | MsgBox::DefaultButton2);
    QCOMPARE(opened, opens ? QStringList{target} : QStringList{});
}

// A test of the archive writes nothing and so offers no folder; nor does a run by request.
void TestRunStatus::noOfferForTestRuns()
{
    Form1 *w = listed();
    QVERIFY(w);
    responder->queueMessageReply(MsgBox::Ok); // the test's outcome
    extractThroughDialog(dir->path());
    testArchive(*w);
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, ExtractText::archiveIntact());

    QVERIFY(QDir().mkpath(dir->filePath("out")));
    RecordingReport report;
    QCOMPARE(runExtract(requestForSelection(*w, dir->filePath("out")), report), 0);
    QVERIFY(report.texts.isEmpty());
    QCOMPARE(responder->messages().size(), 1);
    QVERIFY(opened.isEmpty());
}

QTEST_MAIN(TestRunStatus)
#include "tst_runstatus.moc"

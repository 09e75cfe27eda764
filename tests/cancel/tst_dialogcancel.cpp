// Stopping a run started from a modal dialog, which covers the frame's Cancel button: the
// dialog's own Cancel (or Close) reads "Cancel" while the run goes on and stops it.
#include "ArchiveBuilder.h"
#include "CancelSupport.h"
#include "ScriptedResponder.h"
#include "TempHome.h"

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/ExtractCommand.h"
#include "tarnwick/forms/Comment.h"
#include "tarnwick/forms/FileList.h"
#include "tarnwick/forms/FolderList.h"
#include "tarnwick/forms/Form3.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmZip.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/maintenance/CommentEditor.h"
#include "tarnwick/maintenance/TestArchive.h"
#include "tarnwick/state/ProgramState.h"

#include "ModalDriver.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

enum class Dialog { AddFiles, Extract, Test, Comment };

// The button that starts the dialog's run and the one that is to stop it, once the dialog is
// filled in for its run.
struct DialogButtons
{
    QPushButton *start = nullptr;
    QPushButton *stop = nullptr;
};

DialogButtons fillIn(Dialog kind, QWidget *modal, const QString &folder)
{
    switch (kind) {
    case Dialog::AddFiles: {
        auto *form = qobject_cast<frmZip *>(modal);
        if (!form)
            return {};
        form->ui->Dir1->setPath(folder);
        for (int row = 0; row < form->ui->File1->count(); ++row)
            form->ui->File1->item(row)->setSelected(form->ui->File1->item(row)->text() ==
                                                    "noise.bin");
        form->ui->cmdAddAll->click();
        return {form->ui->cmdOK, form->ui->cmdCancel};
    }
    case Dialog::Extract:
    case Dialog::Test: {
        auto *form = qobject_cast<Form3 *>(modal);
        if (!form)
            return {};
        form->ui->Text1->setText(folder);
        return {form->ui->Command1, form->ui->Command2};
    }
    case Dialog::Comment: {
        auto *form = qobject_cast<Comment *>(modal);
        if (!form)
            return {};
        form->ui->Text1->setPlainText("a comment that is never written");
        return {form->ui->Command4, form->ui->Command3};
    }
    }
    return {};
}

} // namespace

class TestDialogCancel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogButtonStopsRun_data();
    void dialogButtonStopsRun();

private:
    QTemporaryDir fixtures_;
    QString zerosArchive_;
    QString noiseArchive_;
    FrameSession s_;
};

void TestDialogCancel::initTestCase()
{
    QVERIFY(fixtures_.isValid());
    // Zeros make a small archive that takes a while to extract.
    const QString source = fixtures_.filePath("source");
    zerosArchive_ = fixtures_.filePath("zeros.zip");
    QVERIFY(makeZerosArchive(source, zerosArchive_, "complete before the big one\n",
                             qint64(1) << 30, true));
    // Random bytes stored: every rewrite of the archive copies all of them.
    QVERIFY(
        ArchiveBuilder::writeFile(source, "stored.bin", ArchiveBuilder::randomBytes(160 << 20, 7)));
    noiseArchive_ = fixtures_.filePath("noise.zip");
    const auto made =
        ArchiveBuilder::zipFiles(source, noiseArchive_, {"small.txt", "stored.bin"}, {"-0"});
    QVERIFY2(made.exitCode == 0, made.output.constData());
    QVERIFY(QFile::remove(source + "/stored.bin"));
}

void TestDialogCancel::init()
{
    QVERIFY(s_.start(false));
    registerStartUpCommands();
}

void TestDialogCancel::cleanup()
{
    s_.end();
}

void TestDialogCancel::dialogButtonStopsRun_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("Add Files") << int(Dialog::AddFiles);
    QTest::newRow("Select UnZip Path, extract") << int(Dialog::Extract);
    QTest::newRow("Select UnZip Path, test") << int(Dialog::Test);
    QTest::newRow("Comment, Add") << int(Dialog::Comment);
}

// The dialog lies over the frame and its Cancel button for the whole run; a click on the
// dialog's own button stops the run promptly, the archive stays as it was and the button is
// its old self afterwards.
void TestDialogCancel::dialogButtonStopsRun()
{
    QFETCH(int, kind);
    const auto dialog = Dialog(kind);
    const bool extracting = dialog == Dialog::Extract || dialog == Dialog::Test;
    const QString archive = s_.dir->filePath("archive.zip");
    QVERIFY(QFile::copy(extracting ? zerosArchive_ : noiseArchive_, archive));
    const QByteArray before = ArchiveBuilder::readFile(archive);
    const QString folder = s_.dir->filePath(dialog == Dialog::AddFiles ? "in" : "out");
    QVERIFY(QDir().mkpath(folder));
    if (dialog == Dialog::AddFiles)
        QVERIFY(ArchiveBuilder::writeFile(folder, "noise.bin",
                                          ArchiveBuilder::randomBytes(96 << 20, 12)));
    listCommandLineArchive(archive);
    Form1 *window = archiveWindows[1];
    QVERIFY(window);
    QCOMPARE(window->List1->count(), 2);

    QString restText;
    QString runText;
    bool modalDuringRun = false;
    int code = -1;
    QElapsedTimer sinceCancel;
    qint64 stopMs = -1;
    bool filled = false;
    onNextModal([&](QWidget *modal) {
        const DialogButtons buttons = fillIn(dialog, modal, folder);
        if (!buttons.start) {
            modal->close();
            return;
        }
        filled = true;
        restText = buttons.stop->text();
        MidRun stop([this] { return s_.frame->pBar.value(); },
                    [&] {
                        runText = buttons.stop->isVisible() ? buttons.stop->text() : QString();
                        modalDuringRun = QApplication::activeModalWidget() == modal;
                        click(buttons.stop);
                    },
                    sinceCancel);
        // Measured at the run's end: the extraction holds its full bar a while after it.
        const QMetaObject::Connection ended =
            connect(&ActionRunner::monitor(), &RunMonitor::runEnded, this, [&] {
                if (stop.fired() && stopMs < 0)
                    stopMs = sinceCancel.elapsed();
            });
        buttons.start->click();
        disconnect(ended);
        QVERIFY(stop.fired());
        code = extracting ? unzipControl().get(Unzip::ResultCode).toInt()
                          : zipControl().get(Zip::ResultCode).toInt();
        // What is still up, the user closes; the button reads as before.
        if (modal->isVisible()) {
            QCOMPARE(buttons.stop->text(), restText);
            buttons.stop->click();
        }
    });
    switch (dialog) {
    case Dialog::AddFiles:
        addToZipFile(*window);
        break;
    case Dialog::Extract:
        window->List1->selectAll();
        showExtractDialog(*window);
        break;
    case Dialog::Test:
        testArchive(*window);
        break;
    case Dialog::Comment:
        showComment(*window);
        break;
    }
    QVERIFY(filled);
    QVERIFY(modalDuringRun);
    QCOMPARE(runText, QStringLiteral("Cancel"));
    QCOMPARE(code, extracting ? int(UnzipCode::Cancelled) : int(ZipCode::Cancelled));
    QVERIFY2(stopMs >= 0 && stopMs < 1000, qPrintable(QString::number(stopMs)));
    QCOMPARE(ArchiveBuilder::readFile(archive), before);
    QStringList left = filesIn(s_.dir->path());
    left.sort();
    QCOMPARE(left, (QStringList{"archive.zip", dialog == Dialog::AddFiles ? "in" : "out"}));
    if (dialog == Dialog::Extract)
        QCOMPARE(filesIn(folder), QStringList{"small.txt"});
    if (dialog == Dialog::Test)
        QCOMPARE(filesIn(folder), QStringList{});
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestDialogCancel)
#include "tst_dialogcancel.moc"

// One running program: a later start hands its archive to the program already running and
// ends; a socket left behind by a program that died does not stop the next one.
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "ZipFixture.h"

#include "tarnwick/app/RunningProgram.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/StartUpFrame.h"
#include "tarnwick/state/ProgramState.h"

#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

namespace {
QStringList listedArchives()
{
    QStringList paths;
    for (QMdiSubWindow *sub : mdiForm1()->mdiArea->subWindowList()) {
        auto *window = qobject_cast<Form1 *>(sub->widget());
        if (window && window->List1->count() > 0)
            paths.append(window->archivePath());
    }
    return paths;
}

// Leaves a socket file that nobody listens on, as a program that was killed does.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}
} // namespace

class TestRunningProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void laterStartsOpenInRunningFrame();
    void laterStartWithoutArchiveOnlyRaises();
    void laterStartWaitsForDialog();
    void staleSocketIsReplaced();

private:
    /// Starts the built program as a later start with `arguments` in `folder`; its exit code,
    /// or -1 when it did not end by itself within the time.
    int laterStart(const QStringList &arguments, const QString &folder);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    QLocalServer *server = nullptr;
};

void TestRunningProgram::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    setProgramEnd([] {});
    registerStartUpCommands();
}

void TestRunningProgram::cleanup()
{
    delete server;
    server = nullptr;
    delete mdiForm1();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setProgramEnd(nullptr);
    responder.reset();
    dir.reset();
    home.reset();
}

int TestRunningProgram::laterStart(const QStringList &arguments, const QString &folder)
{
    QProcess later;
    // The private home's runtime folder, where this test's program listens.
    later.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    later.setWorkingDirectory(folder);
    later.start(QStringLiteral(TARNWICK_EXE), arguments);
    if (!later.waitForStarted(10000))
        return -1;
    // This process answers it: the event loop must run while it waits.
    (void)QTest::qWaitFor([&later] { return later.state() == QProcess::NotRunning; }, 20000);
    if (later.state() != QProcess::NotRunning) {
        later.kill();
        later.waitForFinished();
        return -1;
    }
    return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
}

void TestRunningProgram::laterStartsOpenInRunningFrame()
{
    for (const char *name : {"first.zip", "second.zip"}) {
        QVERIFY(
            ZipFixture::write(dir->filePath(name), {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}}));
    }
    startFrame(QString());
    server = listenForLaterStarts();
    QVERIFY(server);
    QVERIFY(QFileInfo(runningProgramSocket()).absolutePath() ==
            QDir(home->runtimeDir()).absolutePath());

    // Relative to the later start's folder, not the running program's.
    QCOMPARE(laterStart({"first.zip"}, dir->path()), 0);
    QTRY_COMPARE(listedArchives(), QStringList{dir->filePath("first.zip")});
    QCOMPARE(laterStart({dir->filePath("second.zip")}, home->home()), 0);
    QTRY_COMPARE(listedArchives().size(), 2);
    QVERIFY(listedArchives().contains(dir->filePath("second.zip")));
    QCOMPARE(archiveWindow(2)->List1->count(), 2);

    // One already shown is not listed twice.
    QCOMPARE(laterStart({"first.zip"}, dir->path()), 0);
    QTest::qWait(200);
    QCOMPARE(listedArchives().size(), 2);
    QCOMPARE(mdiForm1()->mdiArea->subWindowList().size(), 2);
}

void TestRunningProgram::laterStartWithoutArchiveOnlyRaises()
{
    MDIForm1 *frame = startFrame(QString());
    server = listenForLaterStarts();
    QVERIFY(server);
    // A second listener on a live socket gives way instead of taking it over.
    QCOMPARE(listenForLaterStarts(), nullptr);
    frame->showMinimized();

    QCOMPARE(laterStart({}, dir->path()), 0);
    QTRY_VERIFY(!frame->isMinimized());
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->mdiArea->subWindowList().size(), 1);
    QVERIFY(listedArchives().isEmpty());
}

void TestRunningProgram::laterStartWaitsForDialog()
{
    QVERIFY(ZipFixture::write(dir->filePath("first.zip"), {{"a.txt", "alpha"}}));
    startFrame(QString());
    server = listenForLaterStarts();
    QVERIFY(server);
    QDialog dialog(mdiForm1());
    int exitCode = -1;
    QStringList whileOpen{"not looked at"};
    QTimer::singleShot(0, &dialog, [&] {
        exitCode = laterStart({"first.zip"}, dir->path());
        QTest::qWait(300);
        whileOpen = listedArchives();
        dialog.accept();
    });
    dialog.exec();

    QCOMPARE(exitCode, 0);
    QCOMPARE(whileOpen, QStringList());
    QTRY_COMPARE(listedArchives(), QStringList{dir->filePath("first.zip")});
}

void TestRunningProgram::staleSocketIsReplaced()
{
    const QString path = runningProgramSocket();
    QVERIFY(leaveStaleSocket(path));
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!handToRunningProgram(QString()));

    server = listenForLaterStarts();
    QVERIFY(server);
    QLocalSocket client;
    client.connectToServer(path);
    QTRY_COMPARE(client.state(), QLocalSocket::ConnectedState);
}

QTEST_MAIN(TestRunningProgram)
#include "tst_runningprogram.moc"

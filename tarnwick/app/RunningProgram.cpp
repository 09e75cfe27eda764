#include "tarnwick/app/RunningProgram.h"

#include "platform/ProgramName.h"
#include "tarnwick/archive/OpenNew.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int connectMs = 1000;
constexpr int answerMs = 5000;
constexpr int frameWaitMs = 100;
const QByteArray taken("ok\n");

QString userId()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

void raiseFrame(MDIForm1 *frame)
{
    if (frame->isMinimized())
        frame->showNormal();
    frame->show();
    frame->raise();
    frame->activateWindow();
}

// One later start's line: the archive's full path, or nothing; answered once it is read.
void serve(QLocalSocket *socket)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        if (!socket->canReadLine())
            return;
        const QString path = QString::fromUtf8(socket->readLine()).chopped(1);
        socket->write(taken);
        socket->flush();
        socket->disconnectFromServer();
        // Not inside the socket's signal: the open may list, ask and run local event loops.
        QTimer::singleShot(0, qApp, [path] { openFromLaterStart(path); });
    });
}

} // namespace

QString runningProgramSocket()
{
    const QString name = QString::fromLatin1(ProgramName).toLower() + QLatin1Char('-') + userId();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(name);
    return name;
}

bool handToRunningProgram(const QString &commandLine)
{
    QLocalSocket socket;
    socket.connectToServer(runningProgramSocket());
    if (!socket.waitForConnected(connectMs))
        return false;
    // The running program stays in its own folder: the path goes over in full.
    const QString path = commandLine.isEmpty() ? QString() : absoluteArchivePath(commandLine);
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(answerMs))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(answerMs))
        answer += socket.readAll();
    return answer == taken;
}

QLocalServer *listenForLaterStarts()
{
    auto *server = new QLocalServer(qApp);
    // No access options: with them the socket is made aside and renamed over a live one.
    const QString name = runningProgramSocket();
    if (!server->listen(name)) {
        // A socket nobody answers on was left behind by a program that died; a live one stays.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (server->serverError() != QAbstractSocket::AddressInUseError ||
            probe.waitForConnected(connectMs)) {
            delete server;
            return nullptr;
        }
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            delete server;
            return nullptr;
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *socket = server->nextPendingConnection())
            serve(socket);
    });
    return server;
}

void openFromLaterStart(const QString &path)
{
    MDIForm1 *frame = mdiForm1();
    // Not before the frame is up (the splash window shows first), nor while a dialog or a run
    // waits in an event loop of its own: the open would list into windows they are using.
    if (!frame || QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(frameWaitMs, qApp, [path] { openFromLaterStart(path); });
        return;
    }
    raiseFrame(frame);
    if (!path.isEmpty())
        openArchiveAt(path);
}

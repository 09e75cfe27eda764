/*
 * Starts a process and turns its signals into one result while a local event loop keeps windows
 * painting.
 */
#include "tarnwick/conversions/RunAndWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

int runAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
               int timeoutMs)
{
    // Owned by the application, so a program outliving the wait is neither killed nor leaked.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    process->setStandardInputFile(QProcess::nullDevice());

    // This start value also means "no outcome yet", so the timer only has to quit the loop.
    int result = WaitResult::TimedOut;
    QEventLoop loop;
    // With the loop as context, these connections end with it, and the captured locals are not
    // touched after the return.
    QObject::connect(process, &QProcess::finished, &loop, [&] {
        result = WaitResult::Ended;
        loop.quit();
    });
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            result = WaitResult::Failed;
            loop.quit();
        }
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A failed start emits no finished signal, so it needs its own deletion.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](auto error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    if (timeoutMs >= 0)
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process->start();
    // start() may report failure at once; a quit() before exec() is lost, and the loop would then
    // wait for nothing.
    if (result == WaitResult::TimedOut)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

// vaduro.pif /C PROGRAM [ARGUMENT...]: runs PROGRAM with the arguments, each as it is given, in
// the current folder and waits for it; the exit status is PROGRAM's. A DOS program ("MZ" at its
// start, or a .COM file) runs under dosbox when dosbox is on the PATH, any other program
// directly. When DOS cannot be handed the folder or the names, or cannot enter the folder,
// nothing runs and the status says so.
#include "DosboxCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int usageStatus = 2;
constexpr int notStartedStatus = 127;

bool isDosProgram(const QString &path)
{
    if (path.endsWith(QLatin1String(".com"), Qt::CaseInsensitive))
        return QFileInfo(path).isFile();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

void complain(const QString &text)
{
    std::fprintf(stderr, "vaduro.pif: %s\n", qPrintable(text));
}

// Runs and waits; the program's status, or notStartedStatus when it could not start.
int runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        complain(QStringLiteral("cannot start %1: %2").arg(program, process.errorString()));
        return notStartedStatus;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return notStartedStatus + 1;
    return process.exitCode();
}

int runUnderDosbox(const QString &dosbox, const QString &program, const QStringList &arguments)
{
    QTemporaryDir status;
    if (!status.isValid()) {
        complain(QStringLiteral("cannot make a temporary folder"));
        return notStartedStatus;
    }
    const DosboxCommand command =
        dosboxCommand(program, arguments, QDir::currentPath(), status.path());
    if (!command.refusal.isEmpty()) {
        complain(command.refusal);
        return usageStatus;
    }
    const int result = runProgram(dosbox, command.arguments);
    if (!QFileInfo(QDir(status.path()).filePath(enteredMarker)).isDir()) {
        complain(QStringLiteral("DOS could not enter %1; %2 did not run")
                     .arg(QDir::currentPath(), program));
        return notStartedStatus;
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList given = app.arguments().mid(1);
    if (given.size() < 2 || given.first().compare(QLatin1String("/C"), Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "usage: vaduro.pif /C PROGRAM [ARGUMENT...]\n");
        return usageStatus;
    }
    const QString program = given.at(1);
    const QStringList arguments = given.mid(2);
    if (isDosProgram(program)) {
        const QString dosbox = QStandardPaths::findExecutable(QStringLiteral("dosbox"));
        if (!dosbox.isEmpty())
            return runUnderDosbox(dosbox, program, arguments);
    }
    return runProgram(program, arguments);
}

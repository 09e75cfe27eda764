/*
 * Finds the launcher and runs DOS programs through it; the check and the run both use
 * launcherPath(), so they look in the same place.
 */
#include "tarnwick/conversions/DosLauncher.h"

#include "platform/InstallLayout.h"
#include "tarnwick/conversions/RunAndWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString launcherPathFrom(const QString &programFolder)
{
    const QString name = QStringLiteral("vaduro.pif");
    const QString beside = QDir(programFolder).filePath(name);
    if (QFileInfo(beside).isFile())
        return beside;
    // Installed, it is a helper of the program's own, out of the users' command path.
    const QString installed =
        QDir(InstallLayout::installedLauncherFolder(programFolder)).filePath(name);
    // With neither file there the result is still a full path, and launcherFound() then gives
    // false.
    return QFileInfo(installed).isFile() ? installed : beside;
}

QString launcherPath()
{
    // A set launcherFolder wins even if the file is not in it; there is no fallback.
    if (!launcherFolder.isEmpty())
        return QDir(launcherFolder).filePath(QStringLiteral("vaduro.pif"));
    return launcherPathFrom(QCoreApplication::applicationDirPath());
}

bool launcherFound()
{
    return QFileInfo(launcherPath()).isFile();
}

int runThroughLauncher(const QString &program, const QStringList &arguments,
                       const QString &workingFolder)
{
    // No timeout is passed, so this waits without limit.
    return runAndWait(launcherPath(), QStringList{QStringLiteral("/C"), program} + arguments,
                      workingFolder);
}

#include "tarnwick/conversions/DosLauncher.h"

#include "tarnwick/conversions/RunAndWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString launcherPath()
{
    const QString folder =
        launcherFolder.isEmpty() ? QCoreApplication::applicationDirPath() : launcherFolder;
    return QDir(folder).filePath(QStringLiteral("vaduro.pif"));
}

bool launcherFound()
{
    return QFileInfo(launcherPath()).isFile();
}

int runThroughLauncher(const QString &program, const QStringList &arguments,
                       const QString &workingFolder)
{
    return runAndWait(launcherPath(), QStringList{QStringLiteral("/C"), program} + arguments,
                      workingFolder);
}

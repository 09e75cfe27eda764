#pragma once

#include <QString>
#include <QStringList>

/// The folder the launcher vaduro.pif is looked for in; empty means the program's own folder.
/// Tests point it elsewhere.
extern QString launcherFolder;

/// Full path of the launcher that runs the DOS helpers: vaduro.pif in launcherFolder.
QString launcherPath();

/// True when the launcher is there.
bool launcherFound();

/// Runs `program` with `arguments` through the launcher ("/C", the program, its arguments) in
/// `workingFolder`, and waits for it to end; runAndWait's result.
int runThroughLauncher(const QString &program, const QStringList &arguments,
                       const QString &workingFolder);

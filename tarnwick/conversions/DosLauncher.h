#pragma once

#include "tarnwick/state/ProgramState.h"

#include <QString>
#include <QStringList>

/// Full path of the launcher that runs the DOS helpers: vaduro.pif in launcherFolder, or else
/// launcherPathFrom the program's folder.
QString launcherPath();

/// The launcher of a program in `programFolder`: vaduro.pif beside it (the build), else the
/// installed one (PREFIX/libexec/tarnwick for PREFIX/bin); the one beside when neither is there.
QString launcherPathFrom(const QString &programFolder);

/// True when the launcher is there.
bool launcherFound();

/// Runs `program` with `arguments` through the launcher ("/C", the program, its arguments) in
/// `workingFolder`, and waits for it to end; runAndWait's result.
int runThroughLauncher(const QString &program, const QStringList &arguments,
                       const QString &workingFolder);

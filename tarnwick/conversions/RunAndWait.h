#pragma once

#include <QString>
#include <QStringList>

/// What runAndWait reports, with the platform wait's numbers.
namespace WaitResult {
enum : int { Ended = 0, TimedOut = 258, Failed = -1 };
}

/// Starts `program` with `arguments` (each handed over as it is, never through a shell) in
/// `workingFolder` (the program's own current folder when empty) and waits until it ends or
/// `timeoutMs` passes (-1: no limit). Windows repaint meanwhile; the user's input waits. A
/// program still running at the timeout goes on running.
int runAndWait(const QString &program, const QStringList &arguments,
               const QString &workingFolder = {}, int timeoutMs = -1);

#pragma once

#include <QString>

class QLocalServer;

/// One running program per user: a later start hands its archive to the program already
/// running, over a local socket, and ends.

/// The socket's name: "tarnwick-" and the user's id, in the user's runtime folder when there is
/// one (so every session and every test home has its own).
QString runningProgramSocket();

/// Hands `commandLine` (an archive path, relative to this process's folder, or empty) to the
/// program already running; true when it took it, and this start should end.
bool handToRunningProgram(const QString &commandLine);

/// Listens for later starts: each opens its archive in the frame (an empty one only raises it).
/// A socket nobody answers on is left over from a program that died and is replaced. Returns the
/// server, owned by the application; null when the socket cannot be made (another program
/// listens on it), and the program then runs on alone.
QLocalServer *listenForLaterStarts();

/// Opens what a later start handed over: the archive at the full `path` in the frame, which is
/// raised either way. Waits for the frame while the splash window is still up, and until no
/// dialog or run is waiting.
void openFromLaterStart(const QString &path);

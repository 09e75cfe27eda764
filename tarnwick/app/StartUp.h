#pragma once

#include <QString>

class MDIForm1;

/// The program's start: the splash window for two seconds (unless the "Splash" preference is
/// exactly "1"), then the frame, which lists `commandLine` (an archive path) when it is not empty.
void startProgram(const QString &commandLine);

/// Registers the behaviour of the archive windows' menu entries with the command table.
void registerStartUpCommands();

/// Shows and loads the frame with archive window 1; lists `commandLine` there when it is not
/// empty. Returns the frame, which deletes itself when closed.
MDIForm1 *startFrame(const QString &commandLine);

/// Lists the archive at `path` in window 1, as a path given on the command line is; a relative
/// path is made full first.
void listCommandLineArchive(const QString &path);

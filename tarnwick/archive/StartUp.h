#pragma once

#include <QString>

class MDIForm1;

/// Shows the frame with archive window 1; lists `commandLine` (an archive path) there when it
/// is not empty. Returns the frame, which deletes itself when closed.
MDIForm1 *startFrame(const QString &commandLine);

/// Lists the archive at `path` in window 1, as a path given on the command line is.
void listCommandLineArchive(const QString &path);

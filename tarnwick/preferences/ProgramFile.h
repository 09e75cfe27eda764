#pragma once

#include <QString>

/// Asks for a program file with the platform's open-file dialog titled `title` (filters
/// "Programs (*.exe)" and "All Files (*.*)", the path must exist, no read-only box), owned by
/// the frame. The chosen path, or the empty text when cancelled.
QString chooseProgramFile(const QString &title);

/// True when `path` is an existing file whose name, as its folder stores it, is exactly
/// `name`: a look-up that ignores letter case still finds "pkzip.exe", which does not count.
bool isProgramNamed(const QString &path, const QString &name);

/// A path as the viewer box shows it: lower-cased where file names ignore letter case, exactly
/// as it is where they do not.
QString viewerPathText(const QString &path);

/// The viewer the box offers when none is stored: the platform's quick viewer (the desktop's
/// opener off Windows).
QString defaultViewerText();

#pragma once

#include <QString>

class Form1;
class MDIForm1;

/// Makes `path` the most recent entry of the stored list of the four last archives: an entry
/// naming the same file moves to the top, the others move down, a fifth is dropped.
void pushRecentFile(const QString &path);

/// pushRecentFile, then rebuildRecentMenus.
void addRecentFile(const QString &path);

/// A renamed archive: `newPath` becomes the most recent entry and `oldPath`, which names no
/// file any more, leaves the list; the menus are rebuilt.
void renameRecentFile(const QString &oldPath, const QString &newPath);

/// Writes the recent-file entries of the frame and of every open archive window from the store.
/// While the list is empty the entries keep what they showed.
void rebuildRecentMenus();

/// Opens the archive of recent-file entry `index` (1 to 4) of `window`'s menu; `window` is null
/// for the frame's own entries.
void openRecentFile(Form1 *window, int index);

/// Registers the archive windows' recent-file entries.
void registerRecentFileCommands();

/// Makes the frame's own recent-file entries open their archives too.
void connectFrameRecentFiles(MDIForm1 &frame);

#pragma once

#include "platform/Dialogs.h"

#include <QString>

class Form1;

/// Asks for an existing archive and lists it in the window the window-reuse rule picks; an
/// archive already shown only brings its window to the front. Remembers the archive's folder.
void openArchive();

/// Lists the archive at `path` as Open does once it is chosen (a file dropped on the frame).
void openArchiveAt(const QString &path);

/// Shows `slot`'s window (made when the slot has none) and lists currentArchivePath in it, then
/// adds it to the recent files; true when rows were listed. Otherwise the windows go back to how
/// they were: a window made for it goes again, a reused one is empty (or shows its former
/// archive) again, and `previous`, the window active before, is brought to the front.
bool listIntoSlot(int slot, Form1 *previous);

/// The folder of `path`: everything before its last separator; the root for a file in the root.
QString folderOfPath(const QString &path);

/// The file-dialog requests of Open and New, with the first folder each starts in.
FileDialogRequest openRequest();
FileDialogRequest newRequest();

/// Registers "&Open Zip File" of the archive windows (the toolbar's Open button runs it too).
void registerOpenNewCommands();

#pragma once

#include "tarnwick/state/ProgramState.h"

#include <QString>
#include <QtGlobal>

class Form1;

/// New Zip File's hand-over: shows the Add Files dialog modally for the archive `newArchivePath`
/// (which need not exist yet) and releases it afterwards. `window` is the archive window the
/// command came from. With `replacing`, an existing file of that name gives way to the new
/// archive, and only once the new one is complete. True when a run wrote the archive.
bool showAddFiles(Form1 &window, const QString &newArchivePath, bool replacing = false);

/// "&Add To Zip File" of an archive window: opens an archive first when the window shows none,
/// then shows the Add Files dialog for it; nothing opens while the window lists no entries.
void addToZipFile(Form1 &window);

/// Shows the Zip Options dialog modally. The dialog is made once and kept, so later showings
/// present the controls as they were left.
void showZipOptions();

/// Registers the add commands of the archive windows' menus ("&New Zip File", "&Add To Zip File",
/// "&Zip Options"); the toolbar's New button runs the first.
void registerAddCommands();

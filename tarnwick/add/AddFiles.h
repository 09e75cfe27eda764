#pragma once

#include <QString>
#include <QtGlobal>

class Form1;

/// Full path of the archive the next zip run writes: an existing archive, or the name chosen by
/// New Zip File.
extern QString addTargetPath;
/// 1 while the Add Files dialog is open for an archive window's "Add To Zip File", else 0.
extern qint16 addFromArchiveWindow;
/// True while the Add Files dialog makes a new archive in place of an existing file: the run
/// writes it aside and moves it over the old file only when it is complete.
extern bool addReplacesTarget;
/// Set by a zip run that completed: the archive at addTargetPath was written.
extern bool addRunWritten;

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

#pragma once

#include "shared/ProgramState.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <vector>

class Form1;
class QListWidget;
class RunReport;

// The main program's mutable program-wide values, with those it shares with the spill programs
// (included above). A value that belongs to one archive window is that window's member instead.

/// The archive windows by slot (slot 0 is never used). A closed slot holds no window; reusing it
/// creates a fresh one, as a reloaded form starts from its design state.
extern std::vector<QPointer<Form1>> archiveWindows;
/// True where the slot's window was closed and the slot may be reused (same bounds).
extern std::vector<bool> slotClosed;
/// The slot the current operation works on.
extern int activeSlot;
/// Full path of the archive the last operation worked on. Commands read their own window's
/// Form1::archivePath(); this is what was opened or listed last.
extern QString currentArchivePath;
/// Size given to every archive window when shown, twips.
extern qint32 childWidth;
extern qint32 childHeight;
/// 2 while the path-information window is open, 0 otherwise.
extern int pathInfoMode;
/// The list of the path-information window while it is open (set by that window).
extern QPointer<QListWidget> pathInfoList;

/// The folder the launcher vaduro.pif is looked for in; empty means the program's own folder.
/// Tests point it elsewhere.
extern QString launcherFolder;

/// How long the full bar stays up after an extraction from the dialog, in milliseconds.
extern qint32 barHoldMs;
/// Whether an extraction from the dialog ends by offering to open its folder (scripts that drive
/// the dialog turn it off).
extern bool offerOpenFolder;
/// Entries handled so far in the current run, entries to handle, and the rows of the active
/// window when the run started. 64-bit: an archive may hold more rows than 16 bits count.
extern qint64 itemsDone;
extern qint64 itemsToDo;
extern qint64 itemsListed;
/// 1 while the integrity test drives the extraction run, 0 otherwise.
extern qint16 testMode;
/// The report of the extraction run under way (set by ReportScope); nullptr: the frame's.
extern RunReport *activeRunReport;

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

/// Puts every program-wide value back to its start-up state: the archive windows are discarded,
/// the options, answers and message tables emptied. Every test fixture starts with it.
void resetProgramState();

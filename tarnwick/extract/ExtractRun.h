#pragma once

#include "tarnwick/state/ProgramState.h"

#include <QString>
#include <QtGlobal>

class Form1;

/// `text` with every "/" turned into the platform's separator (on Linux it stays as it is).
QString toBackslashes(const QString &text);

/// Extracts (or, while testMode is 1, tests) the selected rows of `window` into `destination`,
/// the extract dialog's path field: requestForSelection run through the current report.
/// Returns runExtract's code.
int extractSelected(Form1 &window, const QString &destination);

/// The bar's value for the control's percentage of its current action: the share of the run
/// done. Extracting entry by entry (itemsDone counts them), the entries before the current one
/// and `percent` of it; for a single entry or the whole archive in one action, `percent`.
qint32 shareDone(qint32 percent);

class ReplaceAsker;
class PasswordAsker;
class SpaceAsker;
/// Answers the space question of the extraction running.
SpaceAsker &extractSpaceAsker();
/// Answers the password questions of the extraction running.
PasswordAsker &extractPasswordAsker();
/// Answers the overwrite questions of the extraction running.
ReplaceAsker &extractReplaceAsker();

/// Connects the handlers of the unzip control's events 8, 9 and 10 (once).
void connectUnzipEvents();

#pragma once

#include "tarnwick/state/ProgramState.h"

#include <QtGlobal>

class Form1;

/// The Extract command (toolbar and "&Extract From Zip File"): makes sure an archive is shown
/// and rows are selected (asking, or taking every row), then opens the destination dialog.
void extractCommand(Form1 &window);

/// Shows the destination dialog at the folder of `window`'s archive; its OK extracts the
/// window's selected rows under the frame's progress bar.
void showExtractDialog(Form1 &window);

/// "&UnZip Options": the extraction options dialog.
void unzipOptionsCommand();

/// Registers the extract workflow's menu commands and the unzip control's event handlers.
void registerExtractCommands();

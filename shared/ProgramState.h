#pragma once

#include "shared/OptionRecords.h"

#include <QString>
#include <QtGlobal>

#include <array>

// The mutable values every program and the dialogs share while running. The main program's own
// values are in tarnwick/state/ProgramState.h; nothing else keeps program-wide state.

/// The program-wide options in effect, filled by loadActiveOptions at start-up.
extern ZipOptions ActiveZipOptions;
extern UnzipOptions ActiveUnzipOptions;

/// To call after the options' passwords change: keeps the process out of core dumps while either
/// holds one (SecretHold).
void notePasswordsHeld();

/// Texts of the unzip control's result codes, by code; filled by loadErrorMessages().
extern std::array<QString, 51> unzipErrorText;
/// Texts of the zip control's result codes, by code; filled by loadErrorMessages().
extern std::array<QString, 22> zipErrorText;
/// True once loadErrorMessages() has filled both tables.
extern bool messageTablesLoaded;

/// 1 when the user confirmed the deletion in Form2, 0 otherwise.
extern qint16 deleteConfirmed;
/// 1 when an extraction with nothing selected takes the whole archive; read from "Always UnZip"
/// each time the question arises and set by the Always window's answer.
extern qint16 alwaysUnzip;

/// Puts every value above back to its start-up state (tests, between cases).
void resetSharedState();

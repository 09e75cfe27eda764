#pragma once

#include "tarnwick/state/ProgramState.h"

#include "shared/OptionRecords.h"

#include <QtGlobal>

/// Puts every property of the program's unzip control into its neutral state before a run,
/// applying the unzip options in effect (ActiveUnzipOptions) and testMode.
void resetUnzipControl();
/// The same with the options and test mode of one run.
void resetUnzipControl(const UnzipOptions &options, bool test);

#pragma once

#include <QtGlobal>

/// 1 while the integrity test drives the extraction run, 0 otherwise.
extern qint16 testMode;

/// Puts every property of the program's unzip control into its neutral state before a run,
/// applying the unzip options in effect (ActiveUnzipOptions) and testMode.
void resetUnzipControl();

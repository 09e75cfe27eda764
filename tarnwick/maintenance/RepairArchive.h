#pragma once

#include <QtGlobal>

class Form1;

/// The multiple-disk property for a repair: 0 when the option is off, otherwise `current` with
/// its top bit set (a value that has it already stays as it is).
qint16 repairMultiVolume(qint16 multipleDisks, qint16 current);

/// "&Fix Corrupted Archive": the zip control repairs the archive of `window`, strictly first and,
/// when that fails, accepting a damaged directory; the outcome is reported like the test's, and
/// the window is listed again to show what the archive now holds.
void repairArchive(Form1 &window);

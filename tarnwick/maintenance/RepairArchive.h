#pragma once

#include <QString>
#include <QtGlobal>

class Form1;
class RunReport;

/// One repair, as the menu or a caller without windows asks for it.
struct RepairRequest
{
    /// Full path of the archive.
    QString archive;
    /// The Zip Options' multiple-disk choice.
    qint16 multipleDisks = 0;
    /// The window whose pointer the run holds and that is listed again afterwards; nullptr:
    /// none.
    Form1 *window = nullptr;
};

/// The multiple-disk property for a repair: 0 when the option is off, otherwise `current` with
/// its top bit set (a value that has it already stays as it is).
qint16 repairMultiVolume(qint16 multipleDisks, qint16 current);

/// Repairs the request's archive through the zip control, strictly first and, when that fails,
/// accepting a damaged directory. The outcome goes to `report` like the test's (the entries it
/// dropped named); a repaired archive's window is listed again to show what it now holds.
/// Returns the result code.
int runRepair(const RepairRequest &request, RunReport &report);

/// "&Fix Corrupted Archive": runRepair for the archive of `window`, under its hourglass, with
/// the options in effect.
void repairArchive(Form1 &window);

#pragma once

#include <QString>
#include <QtGlobal>

class Form1;
class RunReport;

/// One repair, as the menu, an offer or a caller without windows asks for it.
struct RepairRequest
{
    /// Full path of the archive.
    QString archive;
    /// The Zip Options' multiple-disk choice.
    qint16 multipleDisks = 0;
    /// The window whose pointer the run holds and that is listed again afterwards; nullptr:
    /// none.
    Form1 *window = nullptr;
    /// Keep the readable part of each damaged entry as its own entry.
    bool keepDamaged = false;
    /// Ask the report's repair question before recovering a damaged archive (its answer then
    /// decides keepDamaged); false when the question was already asked.
    bool ask = true;
};

/// The multiple-disk property for a repair: 0 when the option is off, otherwise `current` with
/// its top bit set (a value that has it already stays as it is).
qint16 repairMultiVolume(qint16 multipleDisks, qint16 current);

/// Repairs the request's archive through the zip control: the first pass checks it and, when
/// it is damaged, the second recovers every entry that can be recovered into a new archive in
/// its place, keeping the original beside it. The outcome goes to `report`: the test's "no
/// problem" text for a sound archive, otherwise what was recovered, what was damaged and where
/// the original went; a repaired archive's window is listed again. Returns the result code.
int runRepair(const RepairRequest &request, RunReport &report);

/// "&Fix Corrupted Archive": runRepair for the archive of `window`, under its hourglass, with
/// the options in effect.
void repairArchive(Form1 &window);

/// Installs the offer to repair an archive that cannot be opened or fails its test.
void installRepairOffer();

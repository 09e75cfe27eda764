#pragma once

#include "engine/FailureDetail.h"
#include "engine/ZipRecovery.h"

#include <QString>

#include <functional>
#include <optional>

class ZipControl;

/// How one repair goes: pass one checks, pass two recovers what can be recovered.
struct RepairJob
{
    QString archive;
    /// The multiple-disk property (36) for the repaired archive.
    int multiVolume = 0;
    /// Keep the readable part of each damaged entry as its own entry.
    bool keepDamaged = false;
    /// Asked between the passes, with the problem pass one found, when the file holds entries
    /// to recover; returns nullopt to stop there, otherwise the "Keep damaged entries" answer.
    /// Empty: go on with keepDamaged.
    std::function<std::optional<bool>(const QString &problem)> confirm;
    /// Runs an action of the control (the main program's runZipAction); empty: a plain store.
    std::function<void(ZipControl &, int)> run;
};

struct RepairResult
{
    /// The zip control's result code of the last pass run.
    int code = 0;
    /// Pass one found nothing wrong: nothing was written.
    bool sound = false;
    /// The user stopped at the question between the passes.
    bool declined = false;
    RepairOutcome outcome;
    FailureDetail failure;
};

/// Runs the repair on `dz`.
RepairResult repairWith(ZipControl &dz, const RepairJob &job);

/// The result message of a repair that wrote an archive: how many entries came back, which
/// were damaged and why, where the original went.
QString repairSummary(const RepairOutcome &outcome);

/// A failed repair's message: `failure`, then the entries it found damaged, if any.
QString withDamagedEntries(const QString &failure, const RepairOutcome &outcome);

/// True when an unzip result code says an archive's structure or data is damaged and the file
/// holds entries a repair could recover.
bool mayRepair(int unzipCode, const QString &archive);

/// The question put to the user: `problem`, then "Try to repair it?", with the box for
/// "Keep damaged entries". nullopt: No.
std::optional<bool> askToRepair(const QString &problem);

#include "shared/ArchiveRepair.h"

#include "engine/LocalHeaderProbe.h"
#include "engine/ResultCodes.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "shared/MessageTables.h"
#include "shared/RepairTexts.h"

#include <QDir>
#include <QStringList>

namespace {

void runAction(ZipControl &dz, const RepairJob &job)
{
    if (job.run)
        job.run(dz, Zip::Add);
    else
        dz.set(Zip::Action, Zip::Add);
}

QString countText(qsizetype count)
{
    return count == 1 ? RepairText::oneEntry() : RepairText::entries().arg(count);
}

QString reasonText(DamageReason reason)
{
    switch (reason) {
    case DamageReason::BadCrc:
        return RepairText::reasonBadCrc();
    case DamageReason::CutShort:
        return RepairText::reasonCutShort();
    case DamageReason::BadData:
        return RepairText::reasonBadData();
    case DamageReason::MissingVolume:
        return RepairText::reasonMissingVolume();
    case DamageReason::UnknownMethod:
        return RepairText::reasonUnknownMethod();
    }
    return RepairText::reasonBadData();
}

void appendDamaged(QStringList &lines, const RepairOutcome &outcome)
{
    if (!outcome.damaged.isEmpty()) {
        lines.append(RepairText::damaged().arg(countText(outcome.damaged.size())));
        for (const DamagedEntry &entry : outcome.damaged) {
            QString line = RepairText::damagedEntry().arg(QDir::toNativeSeparators(entry.name),
                                                          reasonText(entry.reason));
            if (entry.partKept)
                line += RepairText::partKept().arg(QDir::toNativeSeparators(entry.name) +
                                                   RepairText::damagedSuffix);
            lines.append(line);
        }
    }
}

} // namespace

RepairResult repairWith(ZipControl &dz, const RepairJob &job)
{
    using namespace Zip;
    RepairResult result;
    dz.set(ArchivePath, job.archive);
    dz.set(MultiVolume, job.multiVolume);
    dz.set(RepairFirst, true);
    runAction(dz, job);
    result.code = dz.get(ResultCode).toInt();
    if (result.code == ZipCode::Success) {
        result.sound = true;
        result.outcome = dz.lastRepair();
        return result;
    }
    if (result.code == ZipCode::Cancelled) {
        result.failure = dz.lastFailure();
        return result;
    }
    bool keepDamaged = job.keepDamaged;
    // A file without a single entry header has nothing to recover: the second pass only says so.
    if (job.confirm && holdsLocalHeader(job.archive)) {
        // What the check found: the damaged entries by name when it got that far.
        const RepairOutcome found = dz.lastRepair();
        QString problem;
        if (found.damaged.isEmpty()) {
            problem = RepairText::damagedArchive().arg(QDir::toNativeSeparators(job.archive),
                                                       zipErrorLookup(result.code));
        } else {
            QStringList lines{
                RepairText::damagedEntries().arg(QDir::toNativeSeparators(job.archive))};
            appendDamaged(lines, found);
            problem = lines.join(QLatin1Char('\n'));
        }
        const std::optional<bool> answer = job.confirm(problem);
        if (!answer) {
            result.declined = true;
            return result;
        }
        keepDamaged = *answer;
    }
    dz.set(ArchivePath, job.archive);
    dz.set(MultiVolume, job.multiVolume);
    dz.set(KeepDamaged, keepDamaged);
    dz.set(RepairSecond, true);
    runAction(dz, job);
    result.code = dz.get(ResultCode).toInt();
    result.outcome = dz.lastRepair();
    result.failure = dz.lastFailure();
    return result;
}

QString repairSummary(const RepairOutcome &outcome)
{
    QStringList lines;
    lines.append(RepairText::recovered().arg(countText(outcome.recovered)));
    if (outcome.unchecked > 0)
        lines.append(RepairText::unchecked().arg(countText(outcome.unchecked)));
    appendDamaged(lines, outcome);
    if (!outcome.originalKeptAs.isEmpty())
        lines.append(
            RepairText::originalKept().arg(QDir::toNativeSeparators(outcome.originalKeptAs)));
    return lines.join(QLatin1Char('\n'));
}

QString withDamagedEntries(const QString &failure, const RepairOutcome &outcome)
{
    QStringList lines{failure};
    if (!outcome.damaged.isEmpty() && outcome.recovered == 0 && outcome.unchecked == 0)
        lines.append(RepairText::nothingRecovered());
    appendDamaged(lines, outcome);
    return lines.join(QLatin1Char('\n'));
}

bool mayRepair(int unzipCode, const QString &archive)
{
    switch (unzipCode) {
    case UnzipCode::UnexpectedEnd:
    case UnzipCode::StructureInvalid:
    case UnzipCode::OpenArchiveFailed:
    case UnzipCode::BadCrc:
    case UnzipCode::VolumeMissing:
        return holdsLocalHeader(archive);
    default:
        return false;
    }
}

std::optional<bool> askToRepair(const QString &problem)
{
    return askWithCheckBox(problem + QLatin1String("\n\n") + RepairText::tryRepair(),
                           RepairText::keepDamaged());
}

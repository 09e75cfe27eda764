#include "spillto/SpillForm.h"

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "shared/ArchiveRepair.h"
#include "shared/MessageTables.h"
#include "shared/ProgressBar.h"

namespace spill {

// An archive that cannot be read is offered a repair before its extraction; the extraction
// goes on (from the repaired archive) only when the repair wrote one.
bool Form1::repairIfDamaged()
{
    const int counted = duz_->get(Unzip::ResultCode).toInt();
    if (counted == 0 || !mayRepair(counted, archivePath))
        return true;
    problemShown_ = true;
    const QString problem = withFailureDetail(unzipMessage(counted), duz_->lastFailure());
    const std::optional<bool> keepDamaged = askToRepair(problem);
    if (!keepDamaged)
        return false;

    ZipControl dz;
    connect(&dz, &ZipControl::progress, this,
            [this](int, qint32 percent, int) { progressBar().setValue(percent); });
    connect(&dz, &ZipControl::question, this, [](Zip::Question &question) {
        // The user has asked for the repair: data in front of the entries is no reason to stop.
        question.reply = 1;
    });
    RepairJob job;
    job.archive = archivePath;
    job.keepDamaged = *keepDamaged;
    showCancel(true);
    const RepairResult result = repairWith(dz, job);
    showCancel(false);
    if (result.code == ZipCode::Cancelled)
        return false;
    if (result.sound || result.code != ZipCode::Success) {
        // Nothing was written: the extraction would only fail as before.
        if (!result.sound)
            msgBox(withDamagedEntries(withFailureDetail(zipMessage(result.code), result.failure),
                                      result.outcome),
                   MsgBox::Exclamation);
        return result.sound;
    }
    msgBox(repairSummary(result.outcome),
           result.outcome.damaged.isEmpty() ? MsgBox::Information : MsgBox::Exclamation);
    problemShown_ = false;
    progressBar().setValue(0);
    duz_->set(Unzip::ArchivePath, archivePath);
    duz_->set(Unzip::Action, Unzip::Count);
    return true;
}

} // namespace spill

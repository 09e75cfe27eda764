#include "tarnwick/maintenance/RepairArchive.h"

#include "engine/ResultCodes.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/ArchiveRepair.h"
#include "shared/MessageTables.h"
#include "shared/Settings.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/RepairOffer.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/frame/RunReport.h"
#include "tarnwick/maintenance/MaintenanceTexts.h"

namespace {

// The open window that shows `archive`, if any.
Form1 *windowOf(const QString &archive)
{
    for (int slot = 1; slot <= upperSlot(); ++slot) {
        Form1 *window = archiveWindows[slot];
        if (window && !slotClosed[slot] && window->archivePath() == archive)
            return window;
    }
    return nullptr;
}

} // namespace

qint16 repairMultiVolume(qint16 multipleDisks, qint16 current)
{
    if (multipleDisks == 0)
        return 0;
    return current < 0 ? current : qint16(current - 32768);
}

int runRepair(const RepairRequest &request, RunReport &report)
{
    // The control's progress goes to this run's report.
    const ReportScope scope(report);
    ZipControl &dz = zipControl();
    RepairJob job;
    job.archive = request.archive;
    job.multiVolume =
        repairMultiVolume(request.multipleDisks, qint16(dz.get(Zip::MultiVolume).toInt()));
    job.keepDamaged = request.keepDamaged;
    if (request.ask)
        job.confirm = [&report](const QString &problem) {
            report.entry(QString()); // the check is over
            return report.repairQuestion(problem);
        };
    job.run = runZipAction;
    report.started();
    const RepairResult result = repairWith(dz, job);
    report.ended(result.code == ZipCode::Success);
    if (request.window)
        setWindowPointer(request.window, Pointer::Default);

    if (result.declined || result.code == ZipCode::Cancelled)
        return result.code;
    if (result.sound)
        report.message(ExtractText::archiveIntact(), MsgBox::Information);
    else if (result.code == ZipCode::Success)
        report.message(repairSummary(result.outcome), result.outcome.damaged.isEmpty()
                                                          ? MsgBox::Information
                                                          : MsgBox::Exclamation);
    else
        report.message(withDamagedEntries(withFailureDetail(MaintenanceText::repairFailed() +
                                                                zipErrorLookup(result.code),
                                                            result.failure),
                                          result.outcome),
                       MsgBox::Exclamation);

    // The window shows what the repaired archive now holds.
    if (result.code == ZipCode::Success && !result.sound && request.window)
        listArchive(*request.window);
    return result.code;
}

void repairArchive(Form1 &window)
{
    setWindowPointer(&window, Pointer::Hourglass);
    runRepair({window.archivePath(), ActiveZipOptions.multipleDisks, &window}, currentReport());
}

void installRepairOffer()
{
    setRepairOffer([](const QString &archive, const QString &problem) {
        const std::optional<bool> keepDamaged = currentReport().repairQuestion(problem);
        if (!keepDamaged)
            return RepairOffered::Shown;
        Form1 *window = windowOf(archive);
        RepairRequest request{archive, ActiveZipOptions.multipleDisks, window, *keepDamaged, false};
        if (window)
            setWindowPointer(window, Pointer::Hourglass);
        const int code = runRepair(request, currentReport());
        return code == ZipCode::Success ? RepairOffered::Repaired : RepairOffered::Shown;
    });
}

#include "tarnwick/maintenance/RepairArchive.h"

#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/Settings.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/ExtractRun.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/frame/RunReport.h"
#include "tarnwick/maintenance/MaintenanceTexts.h"

#include <optional>

namespace {

// The stored names of the archive's entries, one per entry; nothing when its directory cannot
// be read.
std::optional<QStringList> storedNamesOf(const QString &archive)
{
    using namespace Unzip;
    UnzipControl &duz = unzipControl();
    duz.set(ArchivePath, archive);
    duz.set(Action, Count);
    if (duz.get(ResultCode).toInt() != 0)
        return std::nullopt;
    const qint64 count = duz.get(EntryCount).toLongLong();
    QStringList names;
    names.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        duz.set(Action, NextEntry);
        names.append(duz.get(StoredName).toString());
    }
    return names;
}

// The entries of `before` that `after` no longer holds, each name counted once per entry.
QStringList droppedEntries(const QStringList &before, const QStringList &after)
{
    QStringList dropped = before;
    for (const QString &name : after)
        dropped.removeOne(name);
    return dropped;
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
    using namespace Zip;
    // The control's progress goes to this run's report.
    const ReportScope scope(report);
    ZipControl &dz = zipControl();
    const QString &archive = request.archive;
    const std::optional<QStringList> before = storedNamesOf(archive);
    dz.set(ArchivePath, archive);
    dz.set(MultiVolume,
           int(repairMultiVolume(request.multipleDisks, qint16(dz.get(MultiVolume).toInt()))));
    dz.set(RepairFirst, true);
    runZipAction(dz, Add);
    if (dz.get(ResultCode).toInt() != 0) {
        dz.set(RepairSecond, true);
        runZipAction(dz, Add);
    }
    const int code = dz.get(ResultCode).toInt();
    const FailureDetail failure = dz.lastFailure();
    if (request.window)
        setWindowPointer(request.window, Pointer::Default);

    // What the repair dropped is read back from the archive it wrote.
    const std::optional<QStringList> after =
        code == 0 && before ? storedNamesOf(archive) : std::nullopt;
    const QStringList dropped = after ? droppedEntries(*before, *after) : QStringList();
    if (!dropped.isEmpty()) {
        QStringList shown;
        for (const QString &name : dropped)
            shown.append(toBackslashes(name));
        report.message(MaintenanceText::repairDropped + QLatin1Char('\n') +
                           shown.join(QLatin1Char('\n')),
                       MsgBox::Exclamation);
    } else if (code == 0)
        report.message(ExtractText::archiveIntact, MsgBox::Information);
    else
        report.message(
            withFailureDetail(MaintenanceText::repairFailed + zipErrorLookup(code), failure),
            MsgBox::Exclamation);

    // Dropped entries must not stay listed as if the archive still held them.
    if (code == 0 && request.window)
        listArchive(*request.window);
    return code;
}

void repairArchive(Form1 &window)
{
    setWindowPointer(&window, Pointer::Hourglass);
    runRepair({window.archivePath(), ActiveZipOptions.multipleDisks, &window}, currentReport());
}

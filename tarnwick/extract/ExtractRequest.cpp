#include "tarnwick/extract/ExtractRequest.h"
#include "tarnwick/extract/ExtractRun.h"

#include "engine/FreeSpace.h"
#include "engine/ResultCodes.h"
#include "engine/SizeArithmetic.h"
#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "shared/MessageTables.h"
#include "shared/PasswordQuestion.h"
#include "shared/ReplaceQuestion.h"
#include "shared/SpaceQuestion.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/RepairOffer.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/EntryFinder.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/frame/RunReport.h"
#include "tarnwick/state/ProgramState.h"

#include <QDir>

#include <algorithm>

namespace {

// A selection runs one action per entry, so the control sees one entry at a time: the whole
// selection's sizes are weighed here first, and a No ends the run before anything is written.
bool selectionFitsOrAgreed(UnzipControl &duz, EntryFinder &finder, const ExtractRequest &request)
{
    using namespace Unzip;
    std::uint64_t needed = 0;
    for (const QString &name : request.entries) {
        const qint64 index = finder.find(name);
        if (index < 0)
            continue;
        duz.set(EntryIndex, index);
        duz.set(Action, LookUp);
        if (duz.get(ResultCode).toInt() == 0 && !duz.get(StoredName).toString().endsWith('/'))
            needed = saturatingAdd(needed, std::uint64_t(duz.get(UncompressedSize).toLongLong()));
    }
    const QString destination = duz.get(Destination).toString();
    const auto available = freeSpace(destination.isEmpty() ? QDir::currentPath() : destination);
    if (!available || needed <= *available)
        return true;
    Callback event;
    event.code = CallbackCode::NoSpace;
    event.arg5 = destination;
    event.neededBytes = clampedSize(needed);
    event.freeBytes = clampedSize(*available);
    extractSpaceAsker().answer(event);
    return event.reply == 1;
}

int readCode(UnzipControl &duz)
{
    const int code = duz.get(Unzip::ResultCode).toInt();
    return code == UnzipCode::Skipped ? 0 : code;
}

} // namespace

ExtractRequest requestForSelection(Form1 &window, const QString &destinationText)
{
    ExtractRequest request;
    request.archive = window.archivePath();
    request.destination = destinationText;
    if (request.destination.endsWith(QLatin1String("*.*")))
        request.destination.chop(3);
    request.options = ActiveUnzipOptions;
    request.test = testMode == 1;

    const ListingView *rows = window.List1;
    request.listed = rows->count();
    const qint64 chosen = rows->selectedCount();
    if (chosen == 0 || request.listed == 0)
        return request;
    if (chosen == request.listed) {
        request.wholeArchive = true;
        return request;
    }
    request.entries.reserve(qsizetype(chosen));
    for (const int row : rows->selectedRows())
        request.entries.append(rows->companion(row));
    return request;
}

int runExtract(const ExtractRequest &request, RunReport &report)
{
    using namespace Unzip;
    const ReportScope scope(report);
    // However the run ends, no entry is processed any more.
    struct EntryEnd
    {
        RunReport &report;
        ~EntryEnd() { report.entry(QString()); }
    } entryEnd{report};
    itemsDone = 0;
    extractReplaceAsker().start(request.options.askReplace != 0 && !request.test);
    extractPasswordAsker().start();
    extractSpaceAsker().start();
    resetUnzipControl(request.options, request.test);
    UnzipControl &duz = unzipControl();
    duz.set(ArchivePath, request.archive);
    duz.set(Destination, request.destination);
    itemsListed = request.listed;
    itemsToDo = request.entries.size();
    if (!request.wholeArchive && (itemsToDo == 0 || itemsListed == 0))
        return 0;

    int code = 0;
    if (request.wholeArchive) {
        duz.set(EntrySpec, QStringLiteral("*.*"));
        duz.set(AllSelected, true);
        duz.set(CurrentOnly, false);
        duz.set(Action, Count);
        itemsToDo = duz.get(EntryCount).toLongLong();
        duz.set(Action, Extract);
        code = readCode(duz);
        // A failed run of the whole archive says so, as a failed entry does.
        if (code != 0 && !request.test && duz.get(ResultCode).toInt() != UnzipCode::Cancelled)
            report.message(withFailureDetail(unzipMessage(code), duz.lastFailure()),
                           MsgBox::Exclamation);
    } else {
        if (itemsListed < 0) {
            duz.set(Action, Count);
            itemsListed = duz.get(EntryCount).toLongLong();
        }
        duz.set(AllSelected, false);
        duz.set(CurrentOnly, true);
        EntryFinder finder(duz, itemsListed);
        if (!request.test && !selectionFitsOrAgreed(duz, finder, request))
            return UnzipCode::Cancelled;
        for (const QString &name : request.entries) {
            ++itemsDone;
            const qint64 index = finder.find(name);
            if (index < 0)
                continue; // an entry that has gone is passed over
            duz.set(EntryIndex, index);
            const qsizetype skippedBefore = extractPasswordAsker().skippedCount();
            duz.set(Action, Extract);
            code = readCode(duz);
            const int raw = duz.get(ResultCode).toInt();
            // An entry the user skipped at the password question leaves the others to do.
            if (raw == UnzipCode::Skipped && extractPasswordAsker().skippedCount() > skippedBefore)
                continue;
            if (raw == UnzipCode::Cancelled || raw == UnzipCode::Skipped)
                return raw;
            if (code != 0)
                report.message(withFailureDetail(unzipMessage(code), duz.lastFailure()),
                               MsgBox::Exclamation);
        }
    }

    const QString skipped = extractPasswordAsker().skippedNotice();
    if (!skipped.isEmpty())
        report.message(skipped, MsgBox::Information);

    if (request.test) {
        if (code == 0) {
            report.message(ExtractText::archiveIntact(), MsgBox::Information);
        } else {
            const QString problem = withFailureDetail(unzipMessage(code), duz.lastFailure());
            // The offer's question and the repair's outcome go to this run's report.
            const ReportScope scope(report);
            if (offerRepair(request.archive, code, problem) == RepairOffered::None)
                report.message(problem, MsgBox::Exclamation);
        }
    }
    return code;
}

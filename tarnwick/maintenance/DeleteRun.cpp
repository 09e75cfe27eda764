#include "tarnwick/maintenance/DeleteRun.h"

#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/frame/RunReport.h"

#include <QScopeGuard>

namespace {

// The item list of the zip control: each name in double quotes, one blank apart.
QString deleteItemList(const Zip::EntryNames &entries)
{
    QString list;
    for (const Zip::EntryName &entry : entries)
        list += QLatin1Char('"') + entry.name + QStringLiteral("\" ");
    list.chop(1);
    return list;
}

} // namespace

int runDelete(const DeleteRequest &request, RunReport &report)
{
    // The control's progress goes to this run's report.
    const ReportScope scope(report);
    // The control goes with its dialog afterwards, so no later run inherits these names.
    const auto unload = qScopeGuard([] { unloadZipForm(); });
    ZipControl &dz = zipControl();
    dz.set(Zip::ArchivePath, request.archive);
    // The item list reads quotes and wildcards and cannot tell twins apart: the exact names
    // make sure that the chosen entries go, and only they.
    dz.set(Zip::ItemList, deleteItemList(request.entries));
    dz.set(Zip::ExactEntries, QVariant::fromValue(request.entries));
    runZipAction(dz, Zip::Delete);
    const int code = dz.get(Zip::ResultCode).toInt();
    const FailureDetail failure = dz.lastFailure();

    // The listing shows what the archive holds; a run that failed also says why.
    if (request.window)
        listArchive(*request.window);
    setApplicationPointer(Pointer::Default);
    if (code != 0)
        report.message(withFailureDetail(zipMessage(code), failure), MsgBox::Information);
    return code;
}

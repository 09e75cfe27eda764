#include "tarnwick/add/DropAdd.h"

#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "shared/ProgramState.h"
#include "tarnwick/add/AddRequest.h"
#include "tarnwick/add/NewZipFile.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/frame/RecentFiles.h"

#include <QFileInfo>

QStringList dropItems(const QStringList &paths)
{
    QStringList items;
    items.reserve(paths.size());
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            items.append(info.absoluteFilePath() + QStringLiteral("/*.*"));
        else
            items.append(info.absoluteFilePath());
    }
    return items;
}

int addDroppedPaths(Form1 &window, const QStringList &paths, RunReport &report)
{
    if (paths.isEmpty())
        return -1;
    AddRequest request;
    request.items = dropItems(paths);
    request.options = ActiveZipOptions;
    const bool fresh = window.showsNoArchive();
    if (fresh) {
        const std::optional<NewArchiveName> chosen = askNewArchiveName(window);
        if (!chosen || chosen->path.isEmpty()) {
            window.ButtonEnable();
            return -1;
        }
        request.archive = chosen->path;
        request.replacing = chosen->replacing;
        // Freshening or updating a new archive would leave it empty.
        request.options.zipAction = qint16(Zip::Add);
    } else {
        request.archive = window.archivePath();
    }
    // A folder dropped is meant whole, not only the files at its top.
    for (const QString &item : request.items) {
        if (item.endsWith(QStringLiteral("/*.*")))
            request.options.recurseFolders = 1;
    }

    const int result = runAdd(request, report);
    if (QFileInfo(request.archive).isFile()) {
        window.setArchivePath(request.archive);
        unzipControl().set(Unzip::ArchivePath, request.archive);
        listArchive(window);
        if (fresh && result == 0)
            addRecentFile(request.archive);
    }
    window.ButtonEnable();
    return result;
}

#include "tarnwick/maintenance/RenameArchive.h"

#include "engine/ArchiveLock.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/frame/ArchiveLockWait.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"
#include "tarnwick/maintenance/MaintenanceTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

QString withDefaultExtension(const QString &chosen)
{
    const QFileInfo info(chosen);
    if (info.fileName().isEmpty() || info.fileName().contains(QLatin1Char('.')))
        return chosen;
    return chosen + QLatin1Char('.') + MaintenanceText::renameDefaultExt;
}

void renameArchive(Form1 &window)
{
    if (window.showsNoArchive())
        return;
    ActiveZipOptions.zipAction = Zip::Add;

    const QString caption = window.archivePath();
    const QString fileName = window.Label11->text();
    FileDialogRequest request;
    request.title = MaintenanceText::renameTitle() + fileName;
    request.defaultExt = MaintenanceText::renameDefaultExt;
    request.initialDir = caption.left(caption.size() - fileName.size());
    request.flags = FileDialogFlag::HideReadOnly | FileDialogFlag::PathMustExist;
    const std::optional<QString> chosen = openFileDialog(mdiForm1(), request);
    if (!chosen || chosen->isEmpty())
        return;
    const QString newName = withDefaultExtension(*chosen);

    // A link to nothing is a name in use too: renaming over it would replace the link.
    const QFileInfo target(newName);
    if (target.exists() || target.isSymLink()) {
        msgBox(newName + MaintenanceText::alreadyExists(), MsgBox::Exclamation);
        return;
    }
    // No writer may be halfway through the archive while it changes its name.
    ArchiveLock lock;
    if (!lockArchiveWaiting(lock, caption))
        return;
    if (!QFile::rename(caption, newName)) {
        // Nothing changed: the window keeps showing the archive where it still is.
        msgBox(MaintenanceText::renameRefused().arg(caption, newName), MsgBox::Exclamation);
        return;
    }
    window.setArchivePath(newName);
    listArchive(window);
    // The old name names no file any more: the new one takes its place in the list.
    renameRecentFile(caption, newName);
}

#include "tarnwick/archive/OpenNew.h"

#include "engine/UnzipControl.h"
#include "shared/ArchiveFileCheck.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveTexts.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/OpenNewTexts.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

namespace {
using T = OpenNewText;

const QString pathSection = QLatin1String(Section::Path);

QChar separator()
{
    return QDir::separator();
}
} // namespace

QString folderOfPath(const QString &path)
{
    const qsizetype cut = path.lastIndexOf(separator());
    if (cut < 0)
        return {};
    // The root has no name without its separator.
    return cut == 0 ? QString(separator()) : path.left(cut);
}

FileDialogRequest openRequest()
{
    FileDialogRequest request;
    request.title = T::openTitle();
    request.filters = {T::zipFiles(),     T::zipPattern, T::programs(),
                       T::programPattern, T::allFiles(), T::allPattern};
    request.filterIndex = 1;
    request.flags = FileDialogFlag::HideReadOnly | FileDialogFlag::FileMustExist;
    const QString remembered = readSetting(pathSection, QLatin1String(Key::FileOpen));
    if (!remembered.isEmpty())
        request.initialDir =
            QFileInfo(remembered).isDir() ? remembered : QCoreApplication::applicationDirPath();
    return request;
}

FileDialogRequest newRequest()
{
    FileDialogRequest request;
    request.title = T::newTitle();
    request.filters = {T::zipFiles(), T::zipPattern};
    request.filterIndex = 1;
    request.fileName = T::newFileName;
    request.flags = FileDialogFlag::HideReadOnly | FileDialogFlag::PathMustExist;
    request.initialDir = readSetting(pathSection, QLatin1String(Key::FileNew));
    if (request.initialDir.isEmpty())
        request.initialDir = readSetting(pathSection, QLatin1String(Key::FileOpen));
    return request;
}

void openArchive()
{
    const std::optional<QString> chosen = openFileDialog(mdiForm1(), openRequest());
    if (!chosen || chosen->isEmpty())
        return;
    writeSetting(pathSection, QLatin1String(Key::FileOpen), folderOfPath(*chosen));
    openArchiveAt(*chosen);
}

void openArchiveAt(const QString &path)
{
    currentArchivePath = path;
    Form1 *previous = activeArchiveWindow();
    const ReuseChoice choice = chooseWindowFor(currentArchivePath);
    if (!choice.alreadyShown)
        listIntoSlot(choice.slot, previous);
}

bool listIntoSlot(int slot, Form1 *previous)
{
    // Refused before any window changes: reading a pipe or device would hold the program.
    if (refuseNonArchiveFile(currentArchivePath)) {
        if (!archiveWindows[slot])
            slotClosed[slot] = true; // the slot chosen for it stays free
        return false;
    }
    const bool existed = archiveWindows[slot] != nullptr;
    Form1 *window = archiveWindow(slot);
    const QString before = window->archivePath();
    window->setTag(QString::number(slot));
    window->setChildSize(childWidth, childHeight);
    window->showWindow();
    window->setArchivePath(currentArchivePath);
    unzipControl().set(Unzip::ArchivePath, currentArchivePath);
    listArchive(*window);
    if (window->List1->count() > 0) {
        addRecentFile(captionForPath(currentArchivePath));
        window->ButtonEnable();
        return true;
    }
    // Nothing could be listed (the listing has said why): the windows stay as they were, and
    // the file, not being an archive that opens, does not push one off the recent files.
    if (!existed) {
        slotClosed[slot] = true;
        archiveWindows[slot] = nullptr;
        window->discard();
    } else if (before.isEmpty()) {
        window->clearArchiveWindow();
    } else {
        // An archive without entries was shown: it is listed again.
        window->setArchivePath(before);
        listArchive(*window);
    }
    Form1 *shown = previous ? previous : (existed ? window : nullptr);
    if (shown) {
        if (shown != window)
            shown->bringToFront();
        buttonEnableActive(*shown);
    }
    return false;
}

void registerOpenNewCommands()
{
    const QString fileItem = QStringLiteral("mnuFileItem");
    setCommandHandler(fileItem, 2, [](Form1 &window, int) {
        openArchive();
        buttonEnableActive(window);
    });
}

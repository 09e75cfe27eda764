/*
 * Puts the main frame on screen and, when a path is given, lists that archive in window 1.
 * listArchive() is called without a path here, so the control's archive path, activeSlot and
 * currentArchivePath are all set before it.
 */
#include "tarnwick/archive/StartUp.h"

#include "engine/UnzipControl.h"
#include "platform/Pointer.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/frame/MDIForm1.h"

MDIForm1 *startFrame(const QString &commandLine)
{
    auto *frame = new MDIForm1;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    frame->load();
    registerAddCommands();
    // An empty command line leaves window 1 as load() made it.
    if (!commandLine.isEmpty())
        listCommandLineArchive(commandLine);
    return frame;
}

void listCommandLineArchive(const QString &path)
{
    MDIForm1 *frame = mdiForm1();
    setWindowPointer(frame, Pointer::Hourglass);
    unzipControl().set(Unzip::ArchivePath, path);
    activeSlot = 1;
    currentArchivePath = path;
    Form1 *window = archiveWindow(1);
    window->showWindow();
    listArchive();
    // The caption is set once the listing call has returned.
    window->setWindowTitle(captionForPath(path));
    // The window was activated while still empty; its buttons follow the listed archive.
    window->ButtonEnable();
    setWindowPointer(frame, Pointer::Default);
}

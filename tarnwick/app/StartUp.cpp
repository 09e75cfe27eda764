#include "tarnwick/app/StartUp.h"

#include "engine/UnzipControl.h"
#include "platform/Pointer.h"
#include "shared/ArchiveFileCheck.h"
#include "shared/Settings.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/OpenNew.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/conversions/ConversionCommands.h"
#include "tarnwick/extract/ExtractCommand.h"
#include "tarnwick/extract/PrivateTemp.h"
#include "tarnwick/forms/Startup.h"
#include "tarnwick/frame/Help.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"
#include "tarnwick/maintenance/DeleteCommands.h"
#include "tarnwick/maintenance/MaintenanceCommands.h"
#include "tarnwick/maintenance/PrintListing.h"
#include "tarnwick/preferences/PreferencesDialog.h"

#include <QTimer>

void startProgram(const QString &commandLine)
{
    registerStartUpCommands();
    removeLeftoverCopies();
    if (readSetting(QLatin1String(Section::Preferences), QLatin1String(Key::Splash)) ==
        QLatin1String("1")) {
        startFrame(commandLine);
        return;
    }
    auto *splash = new Startup;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash->Timer1, &QTimer::timeout, splash, [splash, commandLine] {
        splash->Timer1->stop();
        startFrame(commandLine);
        splash->close();
    });
    splash->show();
    splash->repaint();
}

void registerStartUpCommands()
{
    registerOpenNewCommands();
    registerRecentFileCommands();
    registerHelpCommands();
    registerAddCommands();
    registerExtractCommands();
    registerMaintenanceCommands();
    registerPrintCommands();
    registerDeleteCommands();
    registerPreferencesCommands();
    registerConversionCommands();
}

MDIForm1 *startFrame(const QString &commandLine)
{
    auto *frame = new MDIForm1;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->load();
    if (!commandLine.isEmpty())
        listCommandLineArchive(commandLine);
    return frame;
}

void listCommandLineArchive(const QString &given)
{
    // Relative to the folder the program was started in, which is not where it stays.
    const QString path = absoluteArchivePath(given);
    if (refuseNonArchiveFile(path))
        return;
    MDIForm1 *frame = mdiForm1();
    setWindowPointer(frame, Pointer::Hourglass);
    unzipControl().set(Unzip::ArchivePath, path);
    Form1 *window = archiveWindow(1);
    window->showWindow();
    window->setArchivePath(path);
    listArchive(*window);
    addRecentFile(captionForPath(path));
    // The window was activated while still empty; its buttons follow the listed archive.
    window->ButtonEnable();
    setWindowPointer(frame, Pointer::Default);
}

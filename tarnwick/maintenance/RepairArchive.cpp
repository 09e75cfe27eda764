#include "tarnwick/maintenance/RepairArchive.h"

#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/Settings.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/maintenance/MaintenanceTexts.h"

qint16 repairMultiVolume(qint16 multipleDisks, qint16 current)
{
    if (multipleDisks == 0)
        return 0;
    return current < 0 ? current : qint16(current - 32768);
}

void repairArchive(Form1 &window)
{
    using namespace Zip;
    setWindowPointer(&window, Pointer::Hourglass);
    ZipControl &dz = zipControl();
    Form1 *active = activeArchiveWindow();
    const QString archive = (active ? active : &window)->windowTitle();
    dz.set(ArchivePath, archive);
    dz.set(MultiVolume, int(repairMultiVolume(ActiveZipOptions.multipleDisks,
                                              qint16(dz.get(MultiVolume).toInt()))));
    dz.set(RepairFirst, true);
    runZipAction(dz, Add);
    if (dz.get(ResultCode).toInt() != 0) {
        dz.set(RepairSecond, true);
        runZipAction(dz, Add);
    }
    const int code = dz.get(ResultCode).toInt();
    setWindowPointer(&window, Pointer::Default);

    if (code == 0)
        msgBox(ExtractText::archiveIntact, MsgBox::Information);
    else
        msgBox(MaintenanceText::repairFailed + zipErrorLookup(code), MsgBox::Exclamation);

    // Dropped entries must not stay listed as if the archive still held them.
    if (code == 0 && active) {
        currentArchivePath = archive;
        listArchive();
    }
}

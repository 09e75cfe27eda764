#include "tarnwick/maintenance/DeleteZipFile.h"

#include "platform/Dialogs.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/maintenance/DeleteTexts.h"
#include "tarnwick/maintenance/RecycleFiles.h"

#include <QFileInfo>

void deleteZipFile(Form1 &window)
{
    const QString archive = window.archivePath();
    const Recycle::Result result = recycleFiles({archive});
    if (!QFileInfo::exists(archive)) {
        window.clearArchiveWindow();
        return;
    }
    // Agreed to but still there: the trash could not take it, and the user should know.
    if (result == Recycle::Failed)
        msgBox(DeleteText::couldNotDelete(archive), MsgBox::Critical);
}

#include "shared/ArchiveFileCheck.h"

#include "engine/RegularFile.h"
#include "platform/Dialogs.h"
#include "shared/MessageTables.h"

bool refuseNonArchiveFile(const QString &path)
{
    if (path.isEmpty() || !isNonRegularFile(path))
        return false;
    msgBox(notArchiveFileText(path), MsgBox::Exclamation);
    return true;
}

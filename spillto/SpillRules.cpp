#include "spillto/SpillRules.h"

#include "engine/ResultCodes.h"
#include "platform/Dialogs.h"
#include "platform/ProgramName.h"
#include "shared/FileName.h"
#include "shared/MessageTables.h"

#include <QStringList>

QString spillCaption(const QString &archivePath)
{
    return QLatin1String(ProgramName) + QLatin1String(": ") +
           fileNameFromPath(archivePath).toLower();
}

QString archiveFolder(const QString &archivePath)
{
    return archivePath.left(archivePath.size() - fileNameFromPath(archivePath).size());
}

QString commandLineOf(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' '));
}

int finishSpill(int resultCode, const FailureDetail &detail)
{
    if (resultCode == UnzipCode::Success || resultCode == UnzipCode::Skipped)
        return 0;
    // A failed extraction must not end as silently as a good one.
    msgBox(withFailureDetail(unzipMessage(resultCode), detail), MsgBox::Exclamation);
    return 1;
}

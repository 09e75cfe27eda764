#include "spillto/SpillTo.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "platform/ProgramName.h"
#include "shared/ArchiveFileCheck.h"
#include "shared/MessageTables.h"
#include "shared/ProgressBar.h"
#include "spillto/SpillForm.h"
#include "spillto/SpillRules.h"

int runSpillTo(const QStringList &arguments)
{
    spill::Form1 form(spill::SpillKind::To);
    // Refused before a folder is asked for: nothing could be extracted from it.
    if (refuseNonArchiveFile(commandLineOf(arguments)))
        return 1;
    form.targetFolder = browseForFolder(&form, QString::fromLatin1(ProgramName));
    if (form.targetFolder.isEmpty())
        return 0;

    setApplicationPointer(Pointer::Hourglass);
    const QString commandLine = commandLineOf(arguments);
    form.progressBar().setCanvas(form.pb());
    if (commandLine.isEmpty()) {
        setApplicationPointer(Pointer::Default);
        return noArchiveStatus;
    }
    form.archivePath = commandLine;
    form.setWindowTitle(spillCaption(form.archivePath));
    form.show();
    loadErrorMessages();
    form.extractSelectedFiles();
    setApplicationPointer(Pointer::Default);
    if (form.problemShown())
        return 1;
    return finishSpill(form.duz()->get(Unzip::ResultCode).toInt(), form.duz()->lastFailure());
}

#include "spillhere/SpillHere.h"

#include "engine/UnzipControl.h"
#include "platform/Pointer.h"
#include "shared/ArchiveFileCheck.h"
#include "shared/MessageTables.h"
#include "shared/ProgressBar.h"
#include "spillto/SpillForm.h"
#include "spillto/SpillRules.h"

int runSpillHere(const QStringList &arguments)
{
    spill::Form1 form(spill::SpillKind::Here);
    form.progressBar().setCanvas(form.pb());
    setApplicationPointer(Pointer::Hourglass);
    const QString commandLine = commandLineOf(arguments);
    if (commandLine.isEmpty()) {
        setApplicationPointer(Pointer::Default);
        return noArchiveStatus;
    }
    if (refuseNonArchiveFile(commandLine)) {
        setApplicationPointer(Pointer::Default);
        return 1;
    }
    form.archivePath = commandLine;
    form.setWindowTitle(spillCaption(form.archivePath));
    form.show();
    form.repaint();
    loadErrorMessages();
    form.extractSelectedFiles();
    setApplicationPointer(Pointer::Default);
    if (form.problemShown())
        return 1;
    return finishSpill(form.duz()->get(Unzip::ResultCode).toInt(), form.duz()->lastFailure());
}

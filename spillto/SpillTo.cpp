#include "spillto/SpillTo.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/ProgressBar.h"
#include "spillto/SpillForm.h"
#include "spillto/SpillRules.h"

int runSpillTo(const QStringList &arguments)
{
    Form1 form(SpillKind::To);
    form.targetFolder = browseForFolder(&form, QStringLiteral("Tarnwick"));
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
    const int code = form.duz()->get(Unzip::ResultCode).toInt();
    return finishSpill(code, form.refusedFor(code));
}

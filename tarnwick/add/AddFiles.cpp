#include "tarnwick/add/AddFiles.h"

#include "platform/Pointer.h"
#include "tarnwick/add/DropAdd.h"
#include "tarnwick/add/NewZipFile.h"
#include "tarnwick/add/ShortenPath.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/ArchiveDrop.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/forms/frmOptions.h"
#include "tarnwick/forms/frmZip.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"

#include "tarnwick/forms/FormsUi.h"

#include <QListWidget>
#include <QPointer>

namespace {

constexpr int targetFieldLength = 37;

void showZipFormFor(const QString &archivePath)
{
    frmZip &form = zipForm();
    form.ui->Text1->setText(shortenPath(archivePath, targetFieldLength));
    form.exec();
    unloadZipForm();
}

} // namespace

bool showAddFiles(Form1 &, const QString &newArchivePath, bool replacing)
{
    addTargetPath = newArchivePath;
    addReplacesTarget = replacing;
    addRunWritten = false;
    showZipFormFor(addTargetPath);
    addReplacesTarget = false;
    return addRunWritten;
}

void addToZipFile(Form1 &window)
{
    setApplicationPointer(Pointer::Hourglass);
    Form1 *active = &window;
    if (active->showsNoArchive()) {
        // Open an archive first; it may land in another window, which then is the active one.
        runCommand(*active, QStringLiteral("mnuFileItem"), 2);
        if (Form1 *opened = activeArchiveWindow())
            active = opened;
    }
    if (active->List1->count() > 0) {
        addTargetPath = active->archivePath();
        addFromArchiveWindow = 1;
        activeSlot = active->tag().toInt();
        setApplicationPointer(Pointer::Default);
        showZipFormFor(addTargetPath);
    }
    addFromArchiveWindow = 0;
    setApplicationPointer(Pointer::Default);
}

void showZipOptions()
{
    // Made once and only hidden afterwards: the settings are read at that first showing and
    // later showings keep what the user left in the controls.
    static QPointer<frmOptions> options;
    if (!options)
        options = new frmOptions(mdiForm1());
    options->exec();
}

void registerAddCommands()
{
    setCommandHandler(QStringLiteral("mnuFileItem"), 1,
                      [](Form1 &window, int) { newZipFile(window); });
    setCommandHandler(QStringLiteral("mnuActionItem"), 0,
                      [](Form1 &window, int) { addToZipFile(window); });
    setCommandHandler(QStringLiteral("mnuOptionsItem"), 0, [](Form1 &, int) { showZipOptions(); });
    setDropHandler([](Form1 &window, const QStringList &paths) {
        addDroppedPaths(window, paths, frameReport());
    });
}

#include "tarnwick/add/ZipRun.h"

#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/Settings.h"
#include "tarnwick/add/AddRequest.h"
#include "tarnwick/add/AddTexts.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/forms/frmZip.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"

#include "tarnwick/forms/FormsUi.h"

#include <QDir>
#include <QEventLoop>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

QStringList listEntries(const QListWidget *list)
{
    QStringList entries;
    entries.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        entries.append(list->item(row)->text());
    return entries;
}

// The window that shows the archive after the run. From an archive window's own command it is
// that window; a window showing the archive already (one that New replaced) shows the new one;
// otherwise the last open slot when it is empty, else a free one.
int receivingSlot()
{
    if (addFromArchiveWindow == 1)
        return activeSlot;
    for (int slot = 1; slot <= upperSlot(); ++slot) {
        const Form1 *window = archiveWindows[slot].data();
        if (!slotClosed[slot] && window &&
            captionForPath(window->archivePath()) == captionForPath(addTargetPath))
            return slot;
    }
    const int slot = openWindowCount();
    const Form1 *window = slot >= 1 && slot <= upperSlot() ? archiveWindows[slot].data() : nullptr;
    if (slot < 1 || (window && window->List1->count() > 0))
        return findFreeSlot();
    return slot;
}

// Shows the archive in the receiving window, brought to the front so the user sees it listed
// (a slot taken fresh gets its window here).
void showInWindow(int slot)
{
    Form1 *window = slot >= 1 && slot <= upperSlot() ? archiveWindows[slot].data() : nullptr;
    if (!window || !window->subWindow() || !window->subWindow()->isVisible())
        window = showArchiveWindow(slot);
    if (!window)
        return;
    window->bringToFront();
    window->setArchivePath(addTargetPath);
    unzipControl().set(Unzip::ArchivePath, addTargetPath);
    listArchive(*window);
}

// The dialog's run shows on the frame under the dialog's hourglass. A failed run ends there;
// after a successful one the dialog holds the full bar while it shows the archive, then hides it.
class DialogReport final : public RunReport
{
public:
    explicit DialogReport(frmZip &form) : form_(form) {}
    void progress(qint32 percent) override { frame_.progress(percent); }
    void zipProgress(qint32 percent) override { frame_.zipProgress(percent); }
    int message(const QString &text, int flags) override { return frame_.message(text, flags); }
    void started() override
    {
        setWindowPointer(&form_, Pointer::Hourglass);
        frame_.started();
        activeSlot = receivingSlot();
    }
    void ended(bool succeeded) override
    {
        if (succeeded)
            return;
        frame_.ended(false);
        setWindowPointer(&form_, Pointer::Default);
    }

private:
    frmZip &form_;
    RunReport &frame_ = frameReport();
};

} // namespace

void waitPainting(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void runZip(frmZip &form)
{
    if (MDIForm1 *frame = mdiForm1())
        frame->pBar.setValue(0);
    if (form.ui->List1->count() == 0) {
        msgBox(AddText::noFilesSelected(), MsgBox::Exclamation);
        return;
    }
    writeSetting(QString::fromLatin1(Section::Path), QString::fromLatin1(Key::Add),
                 QDir::toNativeSeparators(form.ui->Dir1->path()));
    // The action chosen in the Zip Options dialog holds; until one is chosen, add.
    if (ActiveZipOptions.zipAction == 0)
        ActiveZipOptions.zipAction = Zip::Add;

    const AddRequest request{addTargetPath, listEntries(form.ui->List1), ActiveZipOptions,
                             addReplacesTarget};
    DialogReport report(form);
    if (runAdd(request, report) != 0)
        return; // the dialog stays open with its list so the user can mend it and try again
    // The old file is gone now; the dialog adds to the new archive from here on.
    addReplacesTarget = false;
    addRunWritten = true;

    waitPainting(1000);
    if (!addTargetPath.isEmpty()) {
        setWindowPointer(&form, Pointer::Default);
        showInWindow(activeSlot);
    }
    frameReport().ended(true);
    waitPainting(500);
    setWindowPointer(&form, Pointer::Default);
    unloadZipForm();
}

#include "tarnwick/add/ZipRun.h"

#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/PictureBox.h"
#include "shared/Settings.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/add/AddTexts.h"
#include "tarnwick/add/StagedArchive.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/OpenNewTexts.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/forms/frmZip.h"
#include "tarnwick/frame/MDIForm1.h"

#include "tarnwick/forms/FormsUi.h"

#include <QDir>
#include <QEventLoop>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTimer>

#include <optional>

namespace {

QStringList listEntries(const QListWidget *list)
{
    QStringList entries;
    entries.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        entries.append(list->item(row)->text());
    return entries;
}

void showProgressBox(bool visible)
{
    if (MDIForm1 *frame = mdiForm1()) {
        frame->pb->setVisible(visible);
        if (visible)
            frame->pb->repaint();
    }
}

// Copies the options in effect into the control, in the order the control expects them.
void storeOptions(ZipControl &dz, const ZipOptions &o)
{
    using namespace Zip;
    dz.set(SetComment, o.addComment != 0);
    dz.set(CommentText, o.addComment != 0 ? o.commentText : QString());
    dz.set(DeleteSources, o.deleteSources != 0);
    dz.set(Encrypt, o.encrypt != 0);
    dz.set(Password, o.encrypt != 0 ? o.password : QString());
    dz.set(NameMode, o.shortenNames != 0 ? 96 : 64);
    if (o.multipleDisks != 0) {
        // Adding -32768 sets the top bit; a value that has it already would overflow and stays.
        const auto current = qint16(dz.get(MultiVolume).toInt());
        if (current >= 0)
            dz.set(MultiVolume, int(qint16(current - 32768)));
    } else {
        dz.set(MultiVolume, 0);
    }
    dz.set(UseTempFolder, o.useTempPath != 0);
    dz.set(TempFolder, o.useTempPath != 0 ? o.tempPath : QString());
    dz.set(Recurse, o.recurseFolders != 0);
    dz.set(NoFolderNames, o.storeFolderNames == 0);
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

} // namespace

QString itemList(const QStringList &entries)
{
    QStringList items;
    items.reserve(entries.size());
    for (const QString &entry : entries) {
        const bool bare = entry.contains(QLatin1Char('*')) && entry.contains(QLatin1Char('?'));
        items.append(bare ? entry : QLatin1Char('"') + entry + QLatin1Char('"'));
    }
    return items.join(QLatin1Char(' '));
}

int wordCount(const QString &list)
{
    return int(list.count(QLatin1Char(' '))) + 1;
}

void storeSelectionKind(ZipControl &control, const QStringList &entries, int words)
{
    const bool folderContent =
        words == 1 && !entries.isEmpty() && entries.first().endsWith(QStringLiteral("*.*"));
    control.set(Zip::SelectFiles, !folderContent);
    control.set(Zip::FolderContent, folderContent);
}

void answerZipQuestion(Zip::Question &question)
{
    question.reply = -1;
    question.title = QString::fromLatin1(MsgBox::Title);
    if (question.kind == Zip::QuestionKind::Unreadable) {
        // Only the user knows whether the rest is worth adding without that file.
        if (msgBox(AddText::leaveOutQuestion(question.path), MsgBox::YesNo | MsgBox::Question) ==
            MsgBox::Yes)
            question.reply = 1;
        return;
    }
    if (question.flag == -1)
        question.reply = 1;
    // Data in front of the entries (a self-extractor's program, or what "zip -A" keeps) stays in
    // front whatever the file is named, so changing such an archive is as safe as any other.
    if (question.message.contains(QStringLiteral("has a preamble")))
        question.reply = 1;
}

void waitPainting(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void runZip(frmZip &form)
{
    MDIForm1 *frame = mdiForm1();
    if (frame)
        frame->pBar.setValue(0);
    if (form.ui->List1->count() == 0) {
        msgBox(AddText::NoFilesSelected, MsgBox::Exclamation);
        return;
    }
    writeSetting(QString::fromLatin1(Section::Path), QString::fromLatin1(Key::Add),
                 QDir::toNativeSeparators(form.ui->Dir1->path()));
    // The action chosen in the Zip Options dialog holds; until one is chosen, add.
    if (ActiveZipOptions.zipAction == 0)
        ActiveZipOptions.zipAction = Zip::Add;

    // A file being replaced stays until the new archive is complete: that one is written aside.
    std::optional<StagedArchive> staged;
    if (addReplacesTarget) {
        staged.emplace(addTargetPath);
        if (!staged->isValid()) {
            msgBox(addTargetPath + OpenNewText::CouldNotReplace, MsgBox::Exclamation);
            return;
        }
    }

    setWindowPointer(&form, Pointer::Hourglass);
    showProgressBox(true);

    ZipControl &dz = *form.DZ;
    storeOptions(dz, ActiveZipOptions);
    activeSlot = receivingSlot();

    const QStringList entries = listEntries(form.ui->List1);
    const QString items = itemList(entries);
    storeSelectionKind(dz, entries, wordCount(items));
    dz.set(Zip::ItemList, items);
    dz.set(Zip::ArchivePath, staged ? staged->path() : addTargetPath);
    dz.set(Zip::Level, int(ActiveZipOptions.compressionLevel));
    dz.set(Zip::Action, int(ActiveZipOptions.zipAction));

    const int result = dz.get(Zip::ResultCode).toInt();
    if (result != 0) {
        // Say why; the dialog stays open with its list so the user can mend it and try again.
        showProgressBox(false);
        setWindowPointer(&form, Pointer::Default);
        msgBox(withFailureDetail(zipMessage(result), dz.lastFailure()), MsgBox::Information);
        return;
    }
    QString reason;
    if (staged && !staged->moveIntoPlace(&reason)) {
        showProgressBox(false);
        setWindowPointer(&form, Pointer::Default);
        msgBox(withFailureDetail(addTargetPath + OpenNewText::CouldNotReplace,
                                 {staged->path(), reason}),
               MsgBox::Exclamation);
        return;
    }
    // The old file is gone now; the dialog adds to the new archive from here on.
    addReplacesTarget = false;
    addRunWritten = true;

    waitPainting(1000);
    if (!addTargetPath.isEmpty()) {
        setWindowPointer(&form, Pointer::Default);
        showInWindow(activeSlot);
    }
    showProgressBox(false);
    waitPainting(500);
    setWindowPointer(&form, Pointer::Default);
    unloadZipForm();
}

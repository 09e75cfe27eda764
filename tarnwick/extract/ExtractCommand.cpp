#include "tarnwick/extract/ExtractCommand.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveDrop.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/DragOut.h"
#include "tarnwick/extract/ExtractRequest.h"
#include "tarnwick/extract/ExtractRun.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/extract/OpenFolderOffer.h"
#include "tarnwick/extract/View.h"
#include "tarnwick/forms/Always.h"
#include "tarnwick/forms/Form3.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmUnzipOpt.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"

#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {

// Keeps windows painting while the full bar is shown; the user's input waits.
void holdBar()
{
    if (barHoldMs <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(barHoldMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void selectEveryRow(ListingView *list)
{
    list->setUpdatesEnabled(false);
    list->selectAll();
    list->scrollToTop();
    list->setUpdatesEnabled(true);
    list->update();
}

void runUnderBar(Form1 &window, const QString &destination)
{
    MDIForm1 *frame = mdiForm1();
    if (frame) {
        frame->pBar.setValue(0);
        frame->pb->show();
        frame->pb->repaint();
    }
    const ExtractRequest request = requestForSelection(window, destination);
    const int code = runExtract(request, currentReport());
    if (frame) {
        frame->pBar.setValue(100);
        frame->pb->repaint();
    }
    holdBar();
    if (frame)
        frame->pb->hide();
    // An extraction the user started that ended well offers its folder; a test does not.
    if (!offerOpenFolder || request.test || code != 0 ||
        (!request.wholeArchive && request.entries.isEmpty()))
        return;
    offerToOpenFolder(unzipControl().get(Unzip::Destination).toString());
}

} // namespace

void extractCommand(Form1 &from)
{
    Form1 *window = &from;
    if (window->showsNoArchive()) {
        if (msgBox(ExtractText::noFileToUnzip(), MsgBox::YesNo | MsgBox::Question) != MsgBox::Yes)
            return;
        currentArchivePath.clear();
        runCommand(*window, QStringLiteral("mnuFileItem"), 2);
        // The open may have listed the archive in another window.
        window = activeArchiveWindow();
    }
    if (currentArchivePath.isEmpty() || !window)
        return;

    if (countSelected(window->List1) == 0) {
        alwaysUnzip =
            readFlag(QLatin1String(Section::Preferences), QLatin1String(Key::AlwaysUnZip));
        if (alwaysUnzip != 1) {
            Always question(mdiForm1());
            question.setArchiveName(window->Label11->text());
            question.exec();
            if (alwaysUnzip != 1)
                return;
        }
        if (window->List1->count() > 0)
            selectEveryRow(window->List1);
    }
    showExtractDialog(*window);
}

// Names without the UTF-8 flag read differently now: every open archive is listed again.
void listOpenArchivesAgain()
{
    for (int slot = 1; slot <= upperSlot(); ++slot) {
        Form1 *window = archiveWindows[size_t(slot)].data();
        if (!slotClosed[size_t(slot)] && window && !window->showsNoArchive())
            listArchive(*window);
    }
}

void showExtractDialog(Form1 &window)
{
    Form3 dialog(mdiForm1());
    QObject::connect(&dialog, &Form3::nameCodePageChanged, &dialog, listOpenArchivesAgain);
    dialog.startAt(window.archivePath());
    dialog.setRun([&dialog, &window] { runUnderBar(window, dialog.ui->Text1->text()); });
    dialog.exec();
}

void unzipOptionsCommand()
{
    frmUnzipOpt options(mdiForm1());
    QObject::connect(&options, &frmUnzipOpt::nameCodePageChanged, &options, listOpenArchivesAgain);
    options.exec();
}

void registerExtractCommands()
{
    connectUnzipEvents();
    setDragOutBuilder([](Form1 &window) { return extractForDrag(window, frameReport()); });
    setCommandHandler(QStringLiteral("mnuActionItem"), 1,
                      [](Form1 &window, int) { extractCommand(window); });
    setCommandHandler(QStringLiteral("mnuOptionsItem"), 1,
                      [](Form1 &, int) { unzipOptionsCommand(); });
    setCommandHandler(QStringLiteral("mnuViewItem"), 0,
                      [](Form1 &window, int) { viewCommand(window); });
    setCommandHandler(QStringLiteral("List1DblClick"), 0,
                      [](Form1 &window, int) { viewRow(window, window.List1->currentRow()); });
}

#include "tarnwick/extract/View.h"

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/EntryFinder.h"
#include "tarnwick/extract/ExtractRun.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/extract/PrivateTemp.h"
#include "tarnwick/extract/TextView.h"
#include "tarnwick/extract/ViewerLaunch.h"

#include <algorithm>

#include <QFileInfo>
#include <QListWidget>

namespace {

QString preference(const char *key)
{
    return readSetting(QLatin1String(Section::Preferences), QLatin1String(key));
}

void openCopy(const QString &file, const ViewerCommand &viewer)
{
    const bool program = isProgramFile(file);
    if (preference(Key::ViewerDefault) == QLatin1String("1") && !program &&
        openWithAssociatedApplication(file))
        return;
    // Through the desktop opener a program would reach an application that may run it.
    if (program && isDesktopOpener(viewer)) {
        showAsText(file);
        return;
    }
    startViewer(viewer, file);
}

// Extracts the entry named `entry` into `folder`; its file name, or empty when the archive
// has no such entry or the run was stopped. `failed` is set when the run reported an error:
// a copy of that name may then be another archive's, left from an earlier view.
QString extractForViewing(const QString &archive, const QString &entry, const QString &folder,
                          qint64 rows, bool &failed)
{
    using namespace Unzip;
    UnzipControl &duz = unzipControl();
    resetUnzipControl();
    duz.set(CurrentOnly, false);
    duz.set(ArchivePath, archive);
    duz.set(Destination, folder);
    itemsDone = 1;
    // Numbers 0 to the row count: one more than the rows, as the look-up has always gone.
    EntryFinder finder(duz, rows + 1);
    const qint64 index = finder.find(entry);
    if (index < 0)
        return {};
    // The finder may have looked past the entry: make it the current one again.
    duz.set(EntryIndex, index);
    duz.set(Action, LookUp);
    if (duz.get(ResultCode).toInt() != 0)
        return {};
    duz.set(DropFolders, true);
    duz.set(EntryIndex, duz.get(FoundIndex));
    const QString stored = duz.get(StoredName).toString();
    // Just this entry: with the current-entry choice off the control would take them all.
    duz.set(CurrentOnly, true);
    duz.set(Action, Extract);
    const int raw = duz.get(ResultCode).toInt();
    if (raw == UnzipCode::Cancelled || raw == UnzipCode::Skipped)
        return {};
    failed = raw != 0;
    if (failed)
        msgBox(withFailureDetail(unzipMessage(raw), duz.lastFailure()), MsgBox::Exclamation);
    // The engine takes "\" as a separator too.
    const auto cut =
        std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\')));
    return stored.mid(cut + 1);
}

} // namespace

void viewCommand(Form1 &window)
{
    setWindowPointer(&window, Pointer::Hourglass);
    const int selected = countSelected(window.List1);
    if (selected > 1) {
        msgBox(ExtractText::oneFileToView(), MsgBox::Exclamation);
    } else if (selected == 0) {
        msgBox(ExtractText::selectFileToView(), MsgBox::Information);
    } else {
        int row = window.List1->currentRow();
        if (row < 0 || !window.List1->isRowSelected(row))
            row = window.List1->selectedRows().front();
        viewRow(window, row);
    }
    setWindowPointer(&window, Pointer::Default);
}

void viewRow(Form1 &window, int row)
{
    if (row < 0 || row >= window.List1->count())
        return;
    setWindowPointer(&window, Pointer::Hourglass);
    const ViewerCommand viewer = viewerCommand(preference(Key::Viewer));
    const QString entry = window.List1->companion(row);
    const QString folder = privateTempFolder();
    if (!folder.isEmpty()) {
        bool failed = false;
        const QString name =
            extractForViewing(window.archivePath(), entry, folder, window.List1->count(), failed);
        if (!name.isEmpty()) {
            const QString copy = folder + name;
            window.List2->addItem(copy);
            if (!failed && QFileInfo(copy).isFile())
                openCopy(copy, viewer);
        }
    }
    UnzipControl &duz = unzipControl();
    duz.set(Unzip::CurrentOnly, true);
    duz.set(Unzip::DropFolders, false);
    setWindowPointer(&window, Pointer::Default);
}

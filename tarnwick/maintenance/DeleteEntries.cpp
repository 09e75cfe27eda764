#include "tarnwick/maintenance/DeleteEntries.h"

#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/ArchiveTexts.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/ExtractRun.h"
#include "tarnwick/forms/Form2.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"
#include "tarnwick/maintenance/DeleteRun.h"
#include "tarnwick/maintenance/DeleteTexts.h"
#include "tarnwick/maintenance/RecycleFiles.h"

#include <QHash>
#include <QListWidget>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace {

struct StoredEntry
{
    QString name;
    qint64 size = -1;
    qint64 packed = -1;
};

// The archive's entries by entry number: stored names, and the sizes the rows show.
std::vector<StoredEntry> storedEntries(UnzipControl &duz, qint64 count)
{
    using namespace Unzip;
    std::vector<StoredEntry> entries(size_t(std::max<qint64>(count, 0)));
    for (qint64 i = 0; i < count; ++i) {
        duz.set(EntryIndex, i);
        duz.set(Action, LookUp);
        if (duz.get(ResultCode).toInt() == 0)
            entries[size_t(i)] = {duz.get(StoredName).toString(),
                                  duz.get(UncompressedSize).value<qint64>(),
                                  duz.get(CompressedSize).value<qint64>()};
    }
    return entries;
}

// Whether a row shows these sizes (its third and fourth columns).
bool rowShows(const QString &row, const StoredEntry &entry)
{
    const QStringList columns = row.split(QLatin1Char('\t'));
    return columns.size() > 3 && columns[2].trimmed().toLongLong() == entry.size &&
           columns[3].trimmed().toLongLong() == entry.packed;
}

// The selected rows' entries, in row order, each named exactly: its stored name and its place
// among the entries of that name. A row's entry is one of exactly its stored name (entries
// differing only in letter case are different entries here). Where entries share a name, a
// row takes the first free one whose sizes it shows, else the first free one, so that sorted
// rows still find their own. Rows whose entry has gone are left out.
Zip::EntryNames chosenEntries(const Form1 &window, const std::vector<StoredEntry> &stored)
{
    QHash<QString, QList<qsizetype>> byName; // name -> entry numbers, in the archive's order
    for (size_t i = 0; i < stored.size(); ++i)
        byName[stored[i].name].append(qsizetype(i));
    const ListingView *list = window.List1;
    const int rows = list->count();
    std::vector<int> twinOf(size_t(rows), -1);
    QHash<QString, QList<bool>> taken;
    // Rows whose sizes single out a twin first, then the rest in order.
    for (const bool bySize : {true, false}) {
        for (int row = 0; row < rows; ++row) {
            const QString name = list->companion(row);
            const auto hit = byName.constFind(name);
            if (twinOf[size_t(row)] >= 0 || hit == byName.cend())
                continue;
            if (hit->size() == 1) {
                twinOf[size_t(row)] = 0; // the common case: no twins to tell apart
                continue;
            }
            QList<bool> &used = taken[name];
            used.resize(hit->size(), false);
            for (qsizetype twin = 0; twin < hit->size(); ++twin) {
                if (used[twin] ||
                    (bySize && !rowShows(list->rowText(row), stored[size_t(hit->at(twin))])))
                    continue;
                used[twin] = true;
                twinOf[size_t(row)] = int(twin);
                break;
            }
        }
    }
    Zip::EntryNames chosen;
    for (const int row : list->selectedRows()) {
        if (twinOf[size_t(row)] >= 0)
            chosen.append({list->companion(row), twinOf[size_t(row)]});
    }
    return chosen;
}

QString shownName(const QString &storedName)
{
    return toBackslashes(storedName).toLower();
}

// Every row selected: the archive file itself goes to the trash, where it can be restored
// from, and the window shows no archive. No is the default: a stray Enter keeps the archive.
void deleteArchiveFile(Form1 &window, const QString &archive)
{
    if (msgBox(DeleteText::allSelectedQuestion(archive),
               MsgBox::YesNo | MsgBox::Question | MsgBox::DefaultButton2) != MsgBox::Yes)
        return;
    if (moveFilesToTrash({archive}) != Recycle::Done) {
        msgBox(DeleteText::couldNotDelete(archive), MsgBox::Critical);
        setApplicationPointer(Pointer::Default);
        return;
    }
    window.clearArchiveWindow();
}

// Lists the window's own archive again: the program-wide path may name another window's.
void listWindowAgain(Form1 &window)
{
    listArchive(window);
}

} // namespace

void deleteCommand(Form1 &window)
{
    const ListingView *rows = window.List1;
    if (rows->count() == 0) {
        msgBox(ArchiveText::noZipLoaded(), MsgBox::Information);
        return;
    }
    const int focused = rows->currentRow();
    if (focused < 0 || !rows->isRowSelected(focused)) {
        msgBox(DeleteText::noFilesSelected(), MsgBox::Information);
        return;
    }
    setWindowPointer(&window, Pointer::Hourglass);
    deleteSelected(window);
    window.ButtonEnable();
    setWindowPointer(&window, Pointer::Default);
}

void deleteSelected(Form1 &from)
{
    using namespace Unzip;
    deleteConfirmed = 0;
    Form1 *window = &from;
    activeSlot = window->tag().toInt();
    resetUnzipControl();
    const QString archive = window->archivePath();
    zipControl().set(Zip::ArchivePath, archive);
    const auto unload = qScopeGuard([] { unloadZipForm(); });

    const int selected = countSelected(window->List1);
    if (selected == 0 || window->List1->count() == 0)
        return;
    UnzipControl &duz = unzipControl();
    duz.set(ArchivePath, archive);
    duz.set(Action, Count);
    if (const int code = duz.get(ResultCode).toInt(); code != 0) {
        msgBox(withFailureDetail(unzipMessageAsZip(code), duz.lastFailure()), MsgBox::Information);
        return;
    }
    const qint64 count = duz.get(EntryCount).toLongLong();
    if (selected == count) {
        deleteArchiveFile(*window, archive);
        return;
    }

    const Zip::EntryNames chosen = chosenEntries(*window, storedEntries(duz, count));
    if (chosen.isEmpty()) {
        // Nothing is left to confirm; the rows may be out of date, so show what is there.
        listWindowAgain(*window);
        return;
    }

    {
        Form2 confirm(mdiForm1());
        for (const Zip::EntryName &entry : chosen)
            confirm.ui->List1->addItem(shownName(entry.name));
        if (confirm.ui->List1->count() == 1)
            confirm.ui->Label1->setText(DeleteText::oneFileQuestion());
        confirm.exec();
    }

    setApplicationPointer(Pointer::Hourglass);
    if (deleteConfirmed != 1) {
        setApplicationPointer(Pointer::Default);
        return;
    }
    runDelete({archive, chosen, window}, currentReport());
}

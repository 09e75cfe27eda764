#include "tarnwick/maintenance/DeleteEntries.h"

#include "engine/EntryPattern.h"
#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"
#include "engine/ZipSelection.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "tarnwick/add/ZipAccess.h"
#include "tarnwick/archive/ArchiveTexts.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/ExtractRun.h"
#include "tarnwick/extract/ResetUnzip.h"
#include "tarnwick/forms/Form2.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/maintenance/DeleteTexts.h"

#include <QFile>
#include <QHash>
#include <QListWidget>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// The stored names of the archive's entries, by entry number.
QStringList storedNames(UnzipControl &duz, qint64 count)
{
    using namespace Unzip;
    QStringList names;
    names.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        duz.set(EntryIndex, i);
        duz.set(Action, LookUp);
        names.append(duz.get(ResultCode).toInt() == 0 ? duz.get(StoredName).toString() : QString());
    }
    return names;
}

// The stored names of the selected rows' entries, in row order, each entry at most once. A
// row's entry is the one of exactly its stored name (entries differing only in letter case are
// different entries here); rows of one name take that name's entries in turn. Rows whose entry
// has gone are left out.
QStringList chosenNames(const Form1 &window, const QStringList &stored, std::vector<bool> &chosen)
{
    QHash<QString, QList<qint64>> byName;
    for (qint64 i = 0; i < stored.size(); ++i)
        byName[stored[i]].append(i);
    QStringList names;
    const int companions = window.List3->count();
    for (int row = 0; row < window.List1->count() && row < companions; ++row) {
        if (!window.List1->item(row)->isSelected())
            continue;
        const auto hit = byName.constFind(window.List3->item(row)->text());
        if (hit == byName.constEnd())
            continue;
        for (const qint64 entry : *hit) {
            if (!chosen[size_t(entry)]) {
                chosen[size_t(entry)] = true;
                names.append(stored[entry]);
                break;
            }
        }
    }
    return names;
}

// The zip control reads a double quote as the end of a name, "*" and "?" as wildcards (letter
// case ignored), and deletes every entry of a plain name. A name that would take an entry the
// user did not choose is held back rather than lose that entry.
QStringList heldBack(const QStringList &names, const QStringList &stored,
                     const std::vector<bool> &chosen)
{
    QSet<QString> kept;
    for (qint64 i = 0; i < stored.size(); ++i) {
        if (!chosen[size_t(i)])
            kept.insert(stored[i]);
    }
    QStringList held;
    for (const QString &name : names) {
        bool takesOthers = name.contains(QLatin1Char('"')) || kept.contains(name);
        if (!takesOthers && ZipSelection::hasWildcards(name)) {
            takesOthers = std::any_of(kept.cbegin(), kept.cend(), [&](const QString &other) {
                return entryMatches(name, other);
            });
        }
        if (takesOthers)
            held.append(name);
    }
    return held;
}

QString shownName(const QString &storedName)
{
    return toBackslashes(storedName).toLower();
}

// The item list of the zip control: each name in double quotes, one blank apart.
QString deleteItemList(const QStringList &names)
{
    QString list;
    for (const QString &name : names)
        list += QLatin1Char('"') + name + QStringLiteral("\" ");
    list.chop(1);
    return list;
}

// Every row selected: the archive file itself goes, and the window shows no archive.
void deleteArchiveFile(Form1 &window, const QString &archive)
{
    if (msgBox(DeleteText::allSelectedQuestion(archive), MsgBox::YesNo | MsgBox::Question) !=
        MsgBox::Yes)
        return;
    if (!QFile::remove(archive)) {
        msgBox(DeleteText::couldNotDelete(archive), MsgBox::Critical);
        setApplicationPointer(Pointer::Default);
        return;
    }
    window.clearArchiveWindow();
}

// Lists the window's own archive again: the program-wide path may name another window's.
void listWindowAgain(const Form1 &window)
{
    currentArchivePath = window.windowTitle();
    listArchive();
}

} // namespace

void deleteCommand(Form1 &window)
{
    QListWidget *rows = window.List1;
    if (rows->count() == 0) {
        msgBox(ArchiveText::NoZipLoaded, MsgBox::Information);
        return;
    }
    const QListWidgetItem *focused = rows->currentItem();
    if (!focused || !focused->isSelected()) {
        msgBox(DeleteText::noFilesSelected, MsgBox::Information);
        return;
    }
    setWindowPointer(&window, Pointer::Hourglass);
    deleteSelected();
    window.ButtonEnable();
    setWindowPointer(&window, Pointer::Default);
}

void deleteSelected()
{
    using namespace Unzip;
    deleteConfirmed = 0;
    Form1 *window = activeArchiveWindow();
    if (!window)
        return;
    activeSlot = window->tag().toInt();
    resetUnzipControl();
    const QString archive = window->windowTitle();
    zipControl().set(Zip::ArchivePath, archive);
    const auto unload = qScopeGuard([] { unloadZipForm(); });

    const int selected = countSelected(window->List1);
    if (selected == 0 || window->List1->count() == 0)
        return;
    UnzipControl &duz = unzipControl();
    duz.set(ArchivePath, archive);
    duz.set(Action, Count);
    if (const int code = duz.get(ResultCode).toInt(); code != 0) {
        msgBox(unzipMessageAsZip(code), MsgBox::Information);
        return;
    }
    const qint64 count = duz.get(EntryCount).toLongLong();
    if (selected == count) {
        deleteArchiveFile(*window, archive);
        return;
    }

    const QStringList stored = storedNames(duz, count);
    std::vector<bool> chosen(size_t(count), false);
    QStringList names = chosenNames(*window, stored, chosen);
    const QStringList held = heldBack(names, stored, chosen);
    if (!held.isEmpty()) {
        QStringList shown;
        for (const QString &name : held) {
            shown.append(shownName(name));
            names.removeAll(name);
        }
        msgBox(DeleteText::keptEntries(shown), MsgBox::Information);
    }
    if (names.isEmpty()) {
        // Nothing is left to confirm; the rows may be out of date, so show what is there.
        listWindowAgain(*window);
        return;
    }

    {
        Form2 confirm(mdiForm1());
        for (const QString &name : std::as_const(names))
            confirm.ui->List1->addItem(shownName(name));
        if (confirm.ui->List1->count() == 1)
            confirm.ui->Label1->setText(DeleteText::oneFileQuestion);
        confirm.exec();
    }

    setApplicationPointer(Pointer::Hourglass);
    if (deleteConfirmed != 1) {
        setApplicationPointer(Pointer::Default);
        return;
    }
    ZipControl &dz = zipControl();
    dz.set(Zip::ItemList, deleteItemList(names));
    runZipAction(dz, Zip::Delete);
    const int code = dz.get(Zip::ResultCode).toInt();

    listWindowAgain(*window);
    setApplicationPointer(Pointer::Default);
    // The listing shows what the archive holds; a run that failed also says why.
    if (code != 0)
        msgBox(zipMessage(code), MsgBox::Information);
}

#include "tarnwick/frame/RecentFiles.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/OpenNew.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

namespace {
const QString recentItem = QStringLiteral("mnuRecentFile");
const char doesNotExist[] = QT_TRANSLATE_NOOP("RecentFiles", " does not exist.");

QString recentKey(int i)
{
    return QLatin1String(Key::RecentFilePrefix) + QString::number(i);
}

QString readRecent(int i)
{
    return readSetting(QLatin1String(Section::RecentFiles), recentKey(i));
}

void showEntry(QAction *separator, QAction *entry, const QString &caption)
{
    if (!separator || !entry)
        return;
    separator->setVisible(true);
    entry->setText(caption);
    entry->setVisible(true);
}
} // namespace

void pushRecentFile(const QString &path)
{
    const QString section = QLatin1String(Section::RecentFiles);
    int last = Key::RecentFileCount - 1;
    for (int i = 1; i <= Key::RecentFileCount; ++i) {
        if (samePath(readRecent(i), path)) {
            last = i - 1;
            break;
        }
    }
    for (int i = last; i >= 1; --i) {
        const QString entry = readRecent(i);
        if (!entry.isEmpty() && !samePath(entry, path))
            writeSetting(section, recentKey(i + 1), entry);
    }
    // The path itself, not the active window's caption: a window whose listing failed or a
    // new archive not yet shown would otherwise put "New Zip File: n" into the list.
    writeSetting(section, recentKey(1), path);
}

void addRecentFile(const QString &path)
{
    pushRecentFile(path);
    rebuildRecentMenus();
}

void renameRecentFile(const QString &oldPath, const QString &newPath)
{
    const QString section = QLatin1String(Section::RecentFiles);
    QStringList kept{newPath};
    for (int i = 1; i <= Key::RecentFileCount; ++i) {
        const QString entry = readRecent(i);
        if (!entry.isEmpty() && !samePath(entry, oldPath) && !samePath(entry, newPath))
            kept.append(entry);
    }
    for (int i = 1; i <= Key::RecentFileCount; ++i) {
        if (i <= kept.size())
            writeSetting(section, recentKey(i), kept[i - 1]);
        else
            removeSetting(section, recentKey(i));
    }
    rebuildRecentMenus();
    // The list may have become shorter: entries past its end would offer a name now gone.
    QList<Form1 *> windows;
    for (int slot = 1; slot <= upperSlot(); ++slot) {
        if (archiveWindows[slot] && !slotClosed[slot])
            windows.append(archiveWindows[slot]);
    }
    for (int i = int(kept.size()) + 1; i <= Key::RecentFileCount; ++i) {
        if (MDIForm1 *frame = mdiForm1())
            if (QAction *entry = frame->menuItem(recentItem, i))
                entry->setVisible(false);
        for (Form1 *window : std::as_const(windows))
            if (QAction *entry = window->menuItem(recentItem, i))
                entry->setVisible(false);
    }
}

void rebuildRecentMenus()
{
    if (readRecent(1).isEmpty())
        return;
    const auto pairs = readSection(QLatin1String(Section::RecentFiles));
    MDIForm1 *frame = mdiForm1();
    const int shown = std::min(int(pairs.size()), Key::RecentFileCount);
    for (int i = 0; i < shown; ++i) {
        const QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(pairs[i].second);
        if (frame)
            showEntry(frame->menuItem(recentItem, 0), frame->menuItem(recentItem, i + 1), caption);
        for (int slot = 1; slot <= upperSlot(); ++slot) {
            Form1 *window = archiveWindows[slot];
            if (window && !slotClosed[slot])
                showEntry(window->menuItem(recentItem, 0), window->menuItem(recentItem, i + 1),
                          caption);
        }
    }
}

void openRecentFile(Form1 *window, int index)
{
    MDIForm1 *frame = mdiForm1();
    QAction *entry = window ? window->menuItem(recentItem, index)
                            : (frame ? frame->menuItem(recentItem, index) : nullptr);
    if (!entry)
        return;
    QWidget *pointerOwner = window ? static_cast<QWidget *>(window) : frame;
    setWindowPointer(pointerOwner, Pointer::Hourglass);
    currentArchivePath = entry->text().mid(3);
    // A folder or pipe put in its place is refused when it is listed, with its own message.
    if (!QFileInfo::exists(currentArchivePath)) {
        msgBox(captionForPath(currentArchivePath) +
                   QCoreApplication::translate("RecentFiles", doesNotExist),
               MsgBox::Exclamation);
        setWindowPointer(pointerOwner, Pointer::Default);
        return;
    }
    Form1 *previous = activeArchiveWindow();
    const ReuseChoice choice = chooseWindowFor(currentArchivePath);
    if (!choice.alreadyShown)
        listIntoSlot(choice.slot, previous);
    setWindowPointer(pointerOwner, Pointer::Default);
}

void registerRecentFileCommands()
{
    for (int i = 1; i <= Key::RecentFileCount; ++i)
        setCommandHandler(recentItem, i,
                          [](Form1 &window, int index) { openRecentFile(&window, index); });
}

void connectFrameRecentFiles(MDIForm1 &frame)
{
    for (int i = 1; i <= Key::RecentFileCount; ++i) {
        if (QAction *entry = frame.menuItem(recentItem, i))
            QObject::connect(entry, &QAction::triggered, &frame,
                             [i] { openRecentFile(nullptr, i); });
    }
}

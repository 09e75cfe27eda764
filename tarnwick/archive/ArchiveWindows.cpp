#include "tarnwick/archive/ArchiveWindows.h"

#include "platform/Twips.h"
#include "tarnwick/archive/ArchiveTexts.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"

#include <QItemSelectionModel>

#include <QMdiSubWindow>

int upperSlot()
{
    return int(archiveWindows.size()) - 1;
}

int findFreeSlot()
{
    for (int slot = 1; slot <= upperSlot(); ++slot) {
        if (slotClosed[slot]) {
            slotClosed[slot] = false;
            return slot;
        }
    }
    archiveWindows.emplace_back();
    slotClosed.push_back(false);
    return upperSlot();
}

Form1 *archiveWindow(int slot)
{
    if (slot < 1)
        return nullptr;
    while (upperSlot() < slot) {
        archiveWindows.emplace_back();
        slotClosed.push_back(false);
    }
    if (!archiveWindows[slot]) {
        auto *window = new Form1;
        window->setTag(QString::number(slot));
        archiveWindows[slot] = window;
        if (MDIForm1 *frame = mdiForm1())
            frame->addArchiveWindow(window);
    }
    return archiveWindows[slot];
}

Form1 *showArchiveWindow(int slot)
{
    Form1 *window = archiveWindow(slot);
    if (!window)
        return nullptr;
    slotClosed[slot] = false;
    window->setTag(QString::number(slot));
    window->setArchivePath(QString());
    window->setChildSize(childWidth, childHeight);
    window->showWindow();
    return window;
}

Form1 *newArchiveWindow()
{
    Form1 *window = showArchiveWindow(findFreeSlot());
    rebuildRecentMenus();
    return window;
}

int openWindowCount()
{
    return upperSlot() - int(std::count(slotClosed.begin() + 1, slotClosed.end(), true));
}

bool moreThanOneWindowOpen()
{
    int open = 0;
    for (int slot = 1; slot <= upperSlot(); ++slot)
        open += slotClosed[slot] ? 0 : 1;
    return open > 1;
}

int countSelected(const ListingView *list)
{
    return list->selectedCount();
}

ReuseChoice chooseWindowFor(const QString &archivePath)
{
    // Every open window is looked at, not only those up to k below, so an archive shown in a
    // window above a closed slot is still found instead of being opened twice.
    for (int slot = 1; slot <= upperSlot(); ++slot) {
        Form1 *window = archiveWindows[slot];
        if (!slotClosed[slot] && window &&
            captionForPath(window->archivePath()) == captionForPath(archivePath)) {
            window->bringToFront();
            return {slot, true};
        }
    }
    int k = openWindowCount();
    Form1 *candidate = k >= 1 ? archiveWindows[k].data() : nullptr;
    if (k < 1 || (candidate && candidate->List1->count() > 0))
        k = findFreeSlot();
    slotClosed[k] = false;
    return {k, false};
}

void resetArchiveWindows()
{
    for (auto &window : archiveWindows) {
        if (window)
            window->discard();
    }
    archiveWindows.assign(1, nullptr);
    slotClosed.assign(1, false);
    activeSlot = 0;
    currentArchivePath.clear();
    pathInfoMode = 0;
}

Form1 *activeArchiveWindow()
{
    MDIForm1 *frame = mdiForm1();
    return frame ? frame->activeForm() : nullptr;
}

void buttonEnableActive(Form1 &fallback)
{
    Form1 *active = activeArchiveWindow();
    (active ? *active : fallback).ButtonEnable();
}

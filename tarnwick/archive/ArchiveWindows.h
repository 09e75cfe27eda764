#pragma once

#include "tarnwick/state/ProgramState.h"

#include <QPointer>
#include <QString>

#include <vector>

class Form1;
class ListingView;

/// The highest slot number (the arrays' upper bound).
int upperSlot();

/// Lowest closed slot (its flag cleared), or a new slot at the end.
int findFreeSlot();

/// The window of `slot`, created (not shown) when the slot has none.
Form1 *archiveWindow(int slot);

/// Shows `slot`'s window in the frame: Tag, empty caption, child size.
Form1 *showArchiveWindow(int slot);

/// Opens a new, empty archive window in a free slot.
Form1 *newArchiveWindow();

/// True when more than one slot holds an open window.
bool moreThanOneWindowOpen();

/// Number of open archive windows (upper bound minus closed slots).
int openWindowCount();

/// How many rows of `list` are selected.
int countSelected(const ListingView *list);

/// Where an archive being opened is shown: the slot, and whether it was already shown there
/// (that window has been brought to the front).
struct ReuseChoice
{
    int slot = 0;
    bool alreadyShown = false;
};
/// The window-reuse rule for currentArchivePath.
ReuseChoice chooseWindowFor(const QString &archivePath);

/// Forgets every window and slot (start-up, and between tests).
void resetArchiveWindows();

/// The archive window of the frame's active child, or nullptr.
Form1 *activeArchiveWindow();

/// ButtonEnable of the frame's active archive window, or of `fallback` when none is active. A
/// command may have shown its archive in another window than the one it came from, and the
/// frame's selection buttons must follow the window in front.
void buttonEnableActive(Form1 &fallback);

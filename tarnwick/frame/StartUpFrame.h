#pragma once

#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class MDIForm1;
class QWidget;

/// The frame's saved place, twips; a coordinate that could not be read stays unset.
struct SavedPlacement
{
    std::optional<int> left, top, width, height;
};

/// Reads the "Position" section. Nothing is read while "Height" is empty; a value that is not a
/// number or does not fit 16 bits leaves its coordinate unset.
SavedPlacement readSavedPlacement();

/// `current` (twips) with the saved coordinates put in.
QRect placedGeometry(const QRect &current, const SavedPlacement &saved);

/// Size of a new archive window for a frame of `frameTwips`: 88 % of the width and 75 % of the
/// height, rounded halves to even.
QSize childSizeFor(const QSize &frameTwips);

/// The frame's size at the first start (twips): the design size, enlarged until the share
/// childSizeFor gives holds an archive window of `childTwips`.
QSize firstStartFrameSize(const QSize &designTwips, const QSize &childTwips);

/// The outer size (pixels) of an archive window at its design size, title bar and borders of
/// its sub-window included.
QSize archiveWindowDesignSize();

/// The frame's load: message tables, saved placement, child size, the frame shown with archive
/// window 1, options in effect, recent-file menus.
void loadFrame(MDIForm1 &frame);

/// The frame's unload: the placement saved unless the frame is minimized, the help window
/// closed, and the program ended.
void unloadFrame(MDIForm1 &frame);

/// Ends the program at once. Tests put a recorder in place of the real exit.
void endProgram();
void setProgramEnd(std::function<void()> end);

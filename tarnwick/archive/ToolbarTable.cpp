/*
 * Holds the fixed faces, help text, position and menu command of the toolbar's buttons, looked up
 * by button number.
 */
#include "tarnwick/archive/ToolbarTable.h"

#include "tarnwick/archive/ArchiveTexts.h"

namespace {
using T = ArchiveText;
// The empty first row makes the index equal the button number. Rows do not follow screen order:
// button 3 is leftmost at 105, then button 2 at 1170.
const ToolbarButton buttons[] = {
    {},
    {"viewdis", "viewdisa", "NewUp", "NewDown", "ITB1", &T::helpView, 6515, "mnuViewItem", 0},
    {"opendis", nullptr, "OpenUp", "OpenDown", nullptr, &T::helpOpen, 1170, "mnuFileItem", 2},
    {"unzipdis", nullptr, "ZipUp", "ZipDown", nullptr, &T::helpNew, 105, "mnuFileItem", 1},
    {"deldis", "deldisa", "DeleteUp", "DeleteDown", "ITB4", &T::helpDelete, 4365, "mnuActionItem",
     2},
    {"extdis", "extdisa", "UnzipUp", "UnzipDn", "ITB5", &T::helpExtract, 3300, "mnuActionItem", 1},
    {"adddis", "adddisa", "AddUp", "AddDown", "ITB6", &T::helpAdd, 2235, "mnuActionItem", 0},
    {"ccomdis", "comdis", "Commup", "CommDn", "ITB7", &T::helpComment, 7600, "mnuViewItem", 2},
    {"PathDis", "pathdisa", "pathUp", "PathDn", "ITB8", &T::helpPath, 5430, "mnuViewItem", 1},
};
} // namespace

const ToolbarButton &toolbarButton(int i)
{
    // The index is used as it comes, so i must be 0 to 8.
    return buttons[i];
}

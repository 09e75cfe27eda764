#include "tarnwick/archive/ToolbarTable.h"

#include "tarnwick/archive/ArchiveTexts.h"

namespace {
using namespace ArchiveText;
const ToolbarButton buttons[] = {
    {},
    {"viewdis", "viewdisa", "NewUp", "NewDown", "ITB1", HelpView, 6515, "mnuViewItem", 0},
    {"opendis", nullptr, "OpenUp", "OpenDown", nullptr, HelpOpen, 1170, "mnuFileItem", 2},
    {"unzipdis", nullptr, "ZipUp", "ZipDown", nullptr, HelpNew, 105, "mnuFileItem", 1},
    {"deldis", "deldisa", "DeleteUp", "DeleteDown", "ITB4", HelpDelete, 4365, "mnuActionItem", 2},
    {"extdis", "extdisa", "UnzipUp", "UnzipDn", "ITB5", HelpExtract, 3300, "mnuActionItem", 1},
    {"adddis", "adddisa", "AddUp", "AddDown", "ITB6", HelpAdd, 2235, "mnuActionItem", 0},
    {"ccomdis", "comdis", "Commup", "CommDn", "ITB7", HelpComment, 7600, "mnuViewItem", 2},
    {"PathDis", "pathdisa", "pathUp", "PathDn", "ITB8", HelpPath, 5430, "mnuViewItem", 1},
};
} // namespace

const ToolbarButton &toolbarButton(int i)
{
    return buttons[i];
}

#include "tarnwick/maintenance/MaintenanceCommands.h"

#include "tarnwick/archive/Commands.h"
#include "tarnwick/maintenance/CommentEditor.h"
#include "tarnwick/maintenance/PathInfo.h"
#include "tarnwick/maintenance/RenameArchive.h"
#include "tarnwick/maintenance/RepairArchive.h"
#include "tarnwick/maintenance/TestArchive.h"

void registerMaintenanceCommands()
{
    const QString action = QStringLiteral("mnuActionItem");
    const QString view = QStringLiteral("mnuViewItem");
    setCommandHandler(action, 4, [](Form1 &window, int) { repairArchive(window); });
    setCommandHandler(action, 5, [](Form1 &window, int) { testArchive(window); });
    setCommandHandler(view, 1, [](Form1 &window, int) { showPathInfo(window); });
    setCommandHandler(view, 2, [](Form1 &window, int) { showComment(window); });
    setCommandHandler(QStringLiteral("mnuFileItem"), 7,
                      [](Form1 &window, int) { renameArchive(window); });
    installRepairOffer();
}

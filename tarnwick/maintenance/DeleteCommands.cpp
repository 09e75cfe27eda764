#include "tarnwick/maintenance/DeleteCommands.h"

#include "tarnwick/archive/Commands.h"
#include "tarnwick/maintenance/DeleteEntries.h"

void registerDeleteCommands()
{
    setCommandHandler(QStringLiteral("mnuActionItem"), 2,
                      [](Form1 &window, int) { deleteCommand(window); });
}

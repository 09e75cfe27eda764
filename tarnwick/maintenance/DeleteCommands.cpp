/*
 * Binds two archive window menu entries to their delete functions; both handlers ignore the int
 * they receive and pass on just the window.
 */
#include "tarnwick/maintenance/DeleteCommands.h"

#include "tarnwick/archive/Commands.h"
#include "tarnwick/maintenance/DeleteEntries.h"
#include "tarnwick/maintenance/DeleteZipFile.h"

void registerDeleteCommands()
{
    setCommandHandler(QStringLiteral("mnuActionItem"), 2,
                      [](Form1 &window, int) { deleteCommand(window); });
    setCommandHandler(QStringLiteral("mnuFileItem"), 8,
                      [](Form1 &window, int) { deleteZipFile(window); });
}

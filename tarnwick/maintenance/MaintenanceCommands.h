#pragma once

/// Registers the commands that work on a whole archive: test, repair, comment, rename and the
/// path information window.
void registerMaintenanceCommands();

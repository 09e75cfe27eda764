#pragma once

/// Registers the archive windows' delete commands: "&Delete From Zip File" (and the toolbar's
/// Delete button) and "&Delete Zip File".
void registerDeleteCommands();

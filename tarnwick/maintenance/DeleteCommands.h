#pragma once

/// Registers the archive windows' delete command: "&Delete From Zip File" (and the toolbar's
/// Delete button).
void registerDeleteCommands();

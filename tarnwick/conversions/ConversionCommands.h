#pragma once

/// Registers the two conversions of the archive windows: "&Convert" and "&Zip to EXE".
void registerConversionCommands();

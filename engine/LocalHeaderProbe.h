#pragma once

#include <QString>

/// True when the file holds at least one plausible local entry header anywhere (past garbage,
/// inside a preamble): an archive that fails to open may then be recovered from its entries,
/// while a file that never was an archive (a picture named .zip) is not offered a repair.
bool holdsLocalHeader(const QString &path);

#pragma once

#include <QString>

/// Tells the user when `path` names a folder, pipe, socket or device rather than a file that can
/// hold an archive, without opening anything that could block; true when it did, and the caller
/// goes no further. A path where nothing is gives false: the caller's own rule for it holds.
bool refuseNonArchiveFile(const QString &path);

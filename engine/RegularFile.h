#pragma once

#include <QString>

#include <zip.h>

/// Archives are read from regular files only: a pipe, socket, device or folder named as one is
/// refused, and opening never waits on it (a pipe swapped in after a check is seen by fstat on
/// the descriptor opened without blocking, never read).
struct OpenedFile
{
    int fd = -1;             ///< open for reading (blocking mode again) on success, -1 otherwise
    int error = 0;           ///< errno of a failed open
    bool notRegular = false; ///< something is there, but no regular file
};
OpenedFile openRegularFile(const QString &path);

/// True when something is at `path` (links followed) that is no regular file.
bool isNonRegularFile(const QString &path);

/// libzip's read-only open of the regular file at `path`, through the descriptor checked above;
/// null with a libzip error code otherwise (ZIP_ER_OPEN for a file that is no regular one).
zip_t *openZipRegular(const QString &path, int *zipError);

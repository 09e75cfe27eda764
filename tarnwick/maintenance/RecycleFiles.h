#pragma once

#include <QStringList>

/// What recycleFiles() did.
namespace Recycle {
enum Result : int {
    Done = 0,     ///< every path is in the trash
    Declined = 1, ///< the user answered No; nothing was moved
    Failed = 2,   ///< at least one path could not be moved (the others were)
};
} // namespace Recycle

/// Moves `paths` to the desktop trash, where they can be restored from. The trash asks nothing
/// itself, so the user is asked first (Yes/No, No the default) about all of them at once.
Recycle::Result recycleFiles(const QStringList &paths);

/// Moves `paths` to the desktop trash without asking: for callers that have asked already.
/// Done or Failed.
Recycle::Result moveFilesToTrash(const QStringList &paths);

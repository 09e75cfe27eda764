#pragma once

#include <QString>

class ArchiveLock;

/// Takes `lock` for `archive` on a worker while the windows keep painting: the current report's
/// status line says the program waits for another writer, Cancel stops the wait, and a wait
/// that runs out is said in a message. True when the lock is held.
bool lockArchiveWaiting(ArchiveLock &lock, const QString &archive);

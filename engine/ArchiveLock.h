#pragma once

#include <QString>

#include <functional>

/// Keeps writers of one archive apart, in this process and in others: an advisory lock
/// (flock) on the archive file itself, or on its folder while the archive does not exist yet.
/// A write replaces the archive by a rename, so the lock is taken again when the name has
/// come to mean another file meanwhile; no lock file is ever left beside the archive.
class ArchiveLock
{
public:
    ArchiveLock() = default;
    ~ArchiveLock() { release(); }
    ArchiveLock(const ArchiveLock &) = delete;
    ArchiveLock &operator=(const ArchiveLock &) = delete;

    /// Takes the lock for the archive at `path`, waiting up to waitLimitMs() for another
    /// writer to finish. `waiting` is called once when the lock is held by someone else;
    /// `cancelled` is asked while it waits. Returns a ZipCode: Success, ArchiveInUse when the
    /// wait ran out, Cancelled. A file system without locks is written unlocked.
    int acquire(const QString &path, const std::function<bool()> &cancelled,
                const std::function<void()> &waiting);
    void release();

    /// How long a writer waits: 30 s, or TARNWICK_LOCK_WAIT_MS where that is set.
    static int waitLimitMs();
    /// What the host shows while it waits (as the entry being written).
    static QString waitingText(const QString &path);

private:
    int fd_ = -1;
};

#include "engine/ArchiveLock.h"

#include "engine/ResultCodes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int defaultWaitMs = 30000;
constexpr int pollMs = 50;

// What the lock is taken on: the archive when it is there, else the folder it will go into.
struct Target
{
    int fd = -1;
    bool folder = false;
};

Target openTarget(const QByteArray &archive, const QByteArray &folder)
{
    const int fd = ::open(archive.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0)
        return {fd, false};
    if (errno != ENOENT)
        return {};
    return {::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), true};
}

// Whether the name still means what was locked: the same file, or still no file at all.
bool stillCurrent(const Target &target, const QByteArray &archive)
{
    struct stat now;
    const bool there = ::stat(archive.constData(), &now) == 0;
    if (target.folder)
        return !there && errno == ENOENT;
    struct stat held;
    return there && ::fstat(target.fd, &held) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

} // namespace

int ArchiveLock::waitLimitMs()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("TARNWICK_LOCK_WAIT_MS", &ok);
    return ok && set >= 0 ? set : defaultWaitMs;
}

QString ArchiveLock::waitingText(const QString &path)
{
    // Shown in the status line; translate is safe on the worker threads that ask.
    return QCoreApplication::translate("ArchiveLock",
                                       "Waiting for another program to finish with %1...")
        .arg(path);
}

int ArchiveLock::acquire(const QString &path, const std::function<bool()> &cancelled,
                         const std::function<void()> &waiting)
{
    release();
    // The name as the writer resolves it, so a link and its target share one lock.
    const QFileInfo info(path);
    QString resolved = info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    if (resolved.isEmpty())
        resolved = folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
    const QByteArray archive = QFile::encodeName(resolved);
    const QByteArray folderName = QFile::encodeName(QFileInfo(resolved).absolutePath());

    const QDeadlineTimer deadline(waitLimitMs());
    bool told = false;
    for (;;) {
        const Target target = openTarget(archive, folderName);
        if (target.fd < 0)
            return ZipCode::Success; // nothing to lock on: the write reports what is wrong
        if (::flock(target.fd, LOCK_EX | LOCK_NB) == 0) {
            if (stillCurrent(target, archive)) {
                fd_ = target.fd;
                return ZipCode::Success;
            }
            // The holder moved a new archive in (or made the first one): lock that one.
            ::close(target.fd);
            continue;
        }
        const int err = errno;
        ::close(target.fd);
        if (err != EWOULDBLOCK && err != EINTR)
            return ZipCode::Success; // a file system without locks
        if (!told && waiting) {
            waiting();
            told = true;
        }
        if (cancelled && cancelled())
            return ZipCode::Cancelled;
        if (deadline.hasExpired())
            return ZipCode::ArchiveInUse;
        QThread::msleep(pollMs);
    }
}

void ArchiveLock::release()
{
    if (fd_ >= 0) {
        ::close(fd_); // the lock goes with the descriptor
        fd_ = -1;
    }
}

#include "tarnwick/extract/PrivateTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QString folderName = QStringLiteral("tarnwick-view");
const QString lockSuffix = QStringLiteral(".lock");

QString baseFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base;
}

QString sharedFolder()
{
    const QString base = baseFolder();
    return base.isEmpty() ? QString() : QDir(base).filePath(folderName);
}

QString ownName()
{
    return QString::number(QCoreApplication::applicationPid());
}

bool makePrivate(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat: a link in its place is refused, never followed.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
#else
    return QDir().mkpath(path);
#endif
}

// A lock on `path` that counts as held while its process lives: a crash or a kill frees it.
std::unique_ptr<QLockFile> takeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a long-running program keeps its folder
    if (lock->tryLock(0))
        return lock;
    // A lock left by a dead process that had our id looks like our own.
    qint64 pid = 0;
    QString host, app;
    if (lock->getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid() &&
        lock->removeStaleLockFile() && lock->tryLock(0))
        return lock;
    return nullptr;
}

void removeEntry(const QFileInfo &entry)
{
    if (entry.isDir() && !entry.isSymLink())
        QDir(entry.filePath()).removeRecursively();
    else
        QFile::remove(entry.filePath());
}

// Everything in `shared` but this process's own and what running programs hold.
void removeLeftoversIn(const QString &shared)
{
    const QDir dir(shared);
    const QString own = ownName();
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name == own || name == own + lockSuffix || name.endsWith(QLatin1String(".rmlock")))
            continue;
        if (name.endsWith(lockSuffix)) {
            // A lock whose folder has gone goes with its dead owner.
            if (!dir.exists(name.chopped(lockSuffix.size())))
                takeLock(entry.filePath());
            continue;
        }
        if (const auto lock = takeLock(entry.filePath() + lockSuffix))
            removeEntry(entry);
    }
}

// The folder of this process, removed when the program ends normally.
struct OwnFolder
{
    QString path;
    std::unique_ptr<QLockFile> lock;

    ~OwnFolder()
    {
        if (lock)
            QDir(path).removeRecursively();
    }
};

OwnFolder &ownFolder()
{
    static OwnFolder folder;
    return folder;
}
} // namespace

QString privateTempFolder()
{
    const QString base = baseFolder();
    if (base.isEmpty() || !QDir().mkpath(base))
        return {};
    const QString shared = QDir(base).filePath(folderName);
    if (!makePrivate(shared))
        return {};
    const QString folder = QDir(shared).filePath(ownName());
    OwnFolder &own = ownFolder();
    if (own.path != folder || !own.lock) {
        auto lock = takeLock(folder + lockSuffix);
        if (!lock)
            return {};
        // Whatever a dead process of the same id left is not ours to show.
        QDir(folder).removeRecursively();
        own.lock = std::move(lock);
        own.path = folder;
    }
    if (!makePrivate(folder))
        return {};
    return folder + QLatin1Char('/');
}

void removeLeftoverCopies()
{
    const QString shared = sharedFolder();
    if (shared.isEmpty() || !QFileInfo(shared).isDir() || QFileInfo(shared).isSymLink())
        return;
    removeLeftoversIn(shared);
}

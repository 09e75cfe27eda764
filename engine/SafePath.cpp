#include "engine/SafePath.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool startsWithDrive(const QString &name)
{
    return name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter() &&
           name.at(0).unicode() < 0x80;
}

} // namespace

NameCheck splitEntryName(const QString &name, QStringList *parts)
{
    parts->clear();
    if (name.contains(QChar(0)))
        return NameCheck::Invalid;
    QString n = name;
    n.replace(u'\\', u'/');
    if (n.startsWith(u'/') || startsWithDrive(n))
        return NameCheck::Outside;
    for (const QString &c : n.split(u'/')) {
        if (c.isEmpty() || c == u".")
            continue;
        if (c == u"..") {
            if (parts->isEmpty())
                return NameCheck::Outside;
            parts->removeLast();
            continue;
        }
        parts->append(c);
    }
    return NameCheck::Inside;
}

bool linkTargetInside(const QByteArray &target, int depth)
{
    if (target.isEmpty() || target.contains('\0') || target.startsWith('/') ||
        target.startsWith('\\') || startsWithDrive(QString::fromUtf8(target.left(2))))
        return false;
    QByteArray t = target;
    t.replace('\\', '/');
    bool descending = false;
    int climbs = 0;
    for (const QByteArray &c : t.split('/')) {
        if (c.isEmpty() || c == ".")
            continue;
        if (c == "..") {
            if (descending || ++climbs > depth)
                return false;
            continue;
        }
        descending = true;
    }
    return true;
}

QByteArray componentBytes(const QString &component)
{
    return QFile::encodeName(component);
}

int openFolderChain(int rootFd, const QStringList &parts, bool create)
{
    int fd = ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
    for (const QString &part : parts) {
        if (fd < 0)
            return -1;
        const QByteArray c = componentBytes(part);
        int next = ::openat(fd, c.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(fd, c.constData(), 0777) != 0 && errno != EEXIST) {
                const int err = errno;
                ::close(fd);
                errno = err;
                return -1;
            }
            next = ::openat(fd, c.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        const int err = errno;
        ::close(fd);
        errno = err;
        fd = next;
    }
    return fd;
}

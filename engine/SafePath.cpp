#include "engine/SafePath.h"

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>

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

bool startsWithDriveBytes(const QByteArray &name)
{
    if (name.size() < 2 || name.at(1) != ':')
        return false;
    const char c = name.at(0);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Opens (or makes) one component below `fd`, never through a link; closes `fd`.
int openComponent(int fd, const char *component, bool create)
{
    int next = ::openat(fd, component, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
        if (::mkdirat(fd, component, 0777) != 0 && errno != EEXIST) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        next = ::openat(fd, component, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    const int err = errno;
    ::close(fd);
    errno = err;
    return next;
}

} // namespace

NameCheck splitEntryPath(const QByteArray &name, QByteArray *path)
{
    path->clear();
    if (name.contains('\0'))
        return NameCheck::Invalid;
    if ((!name.isEmpty() && isSeparator(name.at(0))) || startsWithDriveBytes(name))
        return NameCheck::Outside;
    path->reserve(name.size());
    QVarLengthArray<qsizetype, 16> starts; // where each kept component begins in `path`
    const char *p = name.constData();
    const qsizetype n = name.size();
    for (qsizetype i = 0; i <= n;) {
        qsizetype j = i;
        while (j < n && !isSeparator(p[j]))
            ++j;
        const qsizetype len = j - i;
        if (len == 2 && p[i] == '.' && p[i + 1] == '.') {
            if (starts.isEmpty())
                return NameCheck::Outside;
            path->truncate(std::max<qsizetype>(starts.last() - 1, 0));
            starts.removeLast();
        } else if (len > 0 && !(len == 1 && p[i] == '.')) {
            if (!starts.isEmpty())
                path->append('/');
            starts.append(path->size());
            path->append(p + i, len);
        }
        i = j + 1;
    }
    return NameCheck::Inside;
}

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

int openFolderPath(int rootFd, const QByteArray &path, bool create)
{
    int fd = ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
    for (qsizetype i = 0; i < path.size() && fd >= 0;) {
        qsizetype j = path.indexOf('/', i);
        if (j < 0)
            j = path.size();
        fd = openComponent(fd, path.mid(i, j - i).constData(), create);
        i = j + 1;
    }
    return fd;
}

#include "engine/RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenedFile openRegularFile(const QString &path)
{
    OpenedFile opened;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // A folder or pipe seen before opening is not opened at all.
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        opened.notRegular = true;
        return opened;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        opened.error = errno;
        opened.notRegular = true;
        ::close(fd);
        return opened;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    opened.fd = fd;
    return opened;
}

bool isNonRegularFile(const QString &path)
{
    const OpenedFile opened = openRegularFile(path);
    if (opened.fd >= 0)
        ::close(opened.fd);
    return opened.notRegular;
}

zip_t *openZipRegular(const QString &path, int *zipError)
{
    const OpenedFile opened = openRegularFile(path);
    if (opened.fd < 0) {
        *zipError = opened.notRegular || opened.error != ENOENT ? ZIP_ER_OPEN : ZIP_ER_NOENT;
        errno = opened.error;
        return nullptr;
    }
    zip_t *archive = zip_fdopen(opened.fd, ZIP_RDONLY, zipError);
    if (!archive)
        ::close(opened.fd); // libzip takes the descriptor only when it opens the archive
    return archive;
}

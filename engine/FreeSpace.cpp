#include "engine/FreeSpace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

std::optional<std::uint64_t> freeSpace(const QString &folder)
{
    const QByteArray forTests = qgetenv("TARNWICK_TEST_FREE_BYTES");
    if (!forTests.isEmpty()) {
        bool ok = false;
        const qulonglong bytes = forTests.toULongLong(&ok);
        if (ok)
            return bytes;
    }
    QString path = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return std::nullopt;
        path = parent;
    }
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(path).constData(), &fs) != 0)
        return std::nullopt;
    return std::uint64_t(fs.f_bavail) * fs.f_frsize;
}

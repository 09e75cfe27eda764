#include "tarnwick/extract/PrivateTemp.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QString folderName = QStringLiteral("tarnwick-view");

QString baseFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return base;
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
} // namespace

QString privateTempFolder()
{
    const QString base = baseFolder();
    if (base.isEmpty() || !QDir().mkpath(base))
        return {};
    const QString folder = QDir(base).filePath(folderName);
    if (!makePrivate(folder))
        return {};
    return folder + QLatin1Char('/');
}

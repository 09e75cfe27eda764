#include "tarnwick/archive/PathCase.h"

#include <QDir>

namespace {
constexpr Qt::CaseSensitivity pathCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif
} // namespace

QString captionForPath(const QString &path)
{
    return pathCase == Qt::CaseInsensitive ? path.toUpper() : path;
}

bool samePath(const QString &a, const QString &b)
{
    return a.compare(b, pathCase) == 0;
}

QString absoluteArchivePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

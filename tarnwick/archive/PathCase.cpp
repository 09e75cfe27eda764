#include "tarnwick/archive/PathCase.h"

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

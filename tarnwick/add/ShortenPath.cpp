#include "tarnwick/add/ShortenPath.h"

#include <QDir>

QString shortenPath(const QString &path, int maximum)
{
    if (path.size() <= maximum)
        return path;
    // Positions count from 1, as the rule is written.
    const qsizetype from = path.size() - (maximum - 6);
    const qsizetype cut = path.indexOf(QDir::separator(), std::max<qsizetype>(from - 1, 0));
    return path.left(3) + QStringLiteral("...") + (cut < 0 ? QString() : path.mid(cut));
}

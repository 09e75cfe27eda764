#include "tarnwick/add/ShortenPath.h"

#include <QDir>
#include <QStringList>

namespace {
const QString gap = QStringLiteral("...");

// The head followed by "..." and the longest run of whole names from the end that keeps the
// result within `maximum`; the file name always.
QString withTail(const QString &head, const QStringList &names, int maximum)
{
    const QChar separator = QDir::separator();
    QString tail = separator + names.last();
    for (qsizetype i = names.size() - 2; i >= 0; --i) {
        const QString longer = separator + names[i] + tail;
        if (head.size() + gap.size() + longer.size() > maximum)
            break;
        tail = longer;
    }
    return head + gap + tail;
}
} // namespace

QString shortenPath(const QString &path, int maximum)
{
    if (path.size() <= maximum)
        return path;
    const QChar separator = QDir::separator();
    QStringList names = path.split(separator);
    if (names.size() < 3)
        return path; // nothing but a name after the root
    const QString root = names.takeFirst() + separator;
#ifndef Q_OS_WIN
    // Without drive letters the root says little; the first folder says which tree it is.
    const QString first = root + names.first() + separator;
    const QStringList rest = names.mid(1);
    if (rest.size() >= 2 && first.size() + gap.size() + 1 + rest.last().size() <= maximum)
        return withTail(first, rest, maximum);
#endif
    return withTail(root, names, maximum);
}

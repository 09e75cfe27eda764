#include "shared/FileName.h"

#include <QDir>

QString fileNameFromPath(const QString &path)
{
    const qsizetype last = path.lastIndexOf(QDir::separator(), -1, Qt::CaseSensitive);
    return last < 0 ? path : path.mid(last + 1);
}

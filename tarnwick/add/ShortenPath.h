#pragma once

#include <QString>

/// `path` unchanged when it is at most `maximum` characters long. Otherwise the middle of the
/// path gives way to "...": what is kept is its root (the drive on Windows; "/" and, where it
/// fits, the first folder elsewhere) and as many whole names from the end as fit, at least the
/// file name. A name is never cut, so a path whose file name alone is too long comes out longer
/// than `maximum`, and one without folders comes out unchanged.
QString shortenPath(const QString &path, int maximum);

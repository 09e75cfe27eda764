#pragma once

#include <QString>
#include <QStringList>

/// Things a path can name that are no regular file, for tests that hand one over as an archive.
namespace NonRegularFiles {
/// "pipe" (a FIFO nobody writes to: opening it for reading would wait), "socket" (a bound Unix
/// socket), "device" (/dev/zero, which reads without end) and "folder".
QStringList kinds();
/// Makes one of `kinds()` in `folder` (the device is the system's own); its path, empty on
/// failure.
QString make(const QString &folder, const QString &kind);
} // namespace NonRegularFiles

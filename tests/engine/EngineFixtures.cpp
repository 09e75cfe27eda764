#include "EngineFixtures.h"

#include "tests/support/ArchiveBuilder.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/time.h>

namespace EngineFixtures {

bool python(const QString &script, const QStringList &arguments)
{
    const auto result = ArchiveBuilder::run(QStringLiteral("python3"),
                                            QStringList{QStringLiteral("-c"), script} + arguments);
    if (result.exitCode != 0)
        qWarning("python3: %s", result.output.constData());
    return result.started && result.exitCode == 0;
}

bool setTime(const QString &path, const QDateTime &when)
{
    timeval times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(when.toSecsSinceEpoch());
    times[0].tv_usec = times[1].tv_usec = 0;
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

bool flipByte(const QString &path, qint64 offset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset))
        return false;
    char byte = 0;
    if (!file.getChar(&byte) || !file.seek(offset))
        return false;
    return file.putChar(char(byte ^ 0x5a));
}

bool truncateTo(const QString &path, qint64 size)
{
    return QFile::resize(path, size);
}

} // namespace EngineFixtures

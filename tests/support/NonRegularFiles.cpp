#include "NonRegularFiles.h"

#include <QDir>
#include <QFile>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace NonRegularFiles {

QStringList kinds()
{
    return {QStringLiteral("pipe"), QStringLiteral("socket"), QStringLiteral("device"),
            QStringLiteral("folder")};
}

QString make(const QString &folder, const QString &kind)
{
    if (kind == QLatin1String("device"))
        return QStringLiteral("/dev/zero");
    const QString path = folder + QStringLiteral("/") + kind + QStringLiteral(".zip");
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(name.constData(), 0600) == 0 ? path : QString();
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path) ? path : QString();
    if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof(address.sun_path))
            return {};
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return {};
        // The bound name stays after the socket is closed.
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound ? path : QString();
    }
    return {};
}

} // namespace NonRegularFiles

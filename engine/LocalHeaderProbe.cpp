#include "engine/LocalHeaderProbe.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace {

constexpr qsizetype headerSize = 30;
constexpr qsizetype chunkSize = qsizetype(1) << 20;

quint16 read16(const unsigned char *p)
{
    return quint16(p[0] | (p[1] << 8));
}

// Methods an archive may name; a random PK\3\4 in other data rarely agrees with one of them,
// a plausible version and a name that fits.
bool knownMethod(quint16 method)
{
    return method <= 19 || method == 93 || method == 94 || method == 95 || method == 96 ||
           method == 97 || method == 98 || method == 99;
}

bool plausible(const unsigned char *header, qint64 offset, qint64 fileSize)
{
    const quint16 needed = read16(header + 4);
    const quint16 method = read16(header + 8);
    const quint16 nameLength = read16(header + 26);
    const quint16 extraLength = read16(header + 28);
    return (needed & 0xff) <= 63 && knownMethod(method) && nameLength > 0 &&
           offset + headerSize + nameLength + extraLength <= fileSize;
}

} // namespace

bool holdsLocalHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 fileSize = file.size();
    // Chunks overlap by a header so one cut by a chunk's end is still seen whole.
    std::vector<unsigned char> buffer(chunkSize + headerSize);
    qint64 base = 0;
    qsizetype carried = 0;
    while (true) {
        const qint64 got = file.read(reinterpret_cast<char *>(buffer.data()) + carried, chunkSize);
        if (got <= 0)
            return false;
        const qsizetype filled = carried + qsizetype(got);
        for (qsizetype i = 0; i + headerSize <= filled; ++i) {
            if (buffer[i] == 'P' && buffer[i + 1] == 'K' && buffer[i + 2] == 3 &&
                buffer[i + 3] == 4 && plausible(&buffer[i], base + i, fileSize))
                return true;
        }
        carried = std::min<qsizetype>(filled, headerSize - 1);
        std::memmove(buffer.data(), buffer.data() + filled - carried, carried);
        base += filled - carried;
    }
}

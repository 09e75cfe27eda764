#include "engine/ZipRecords.h"

#include <unistd.h>

namespace ZipRecords {

namespace {
constexpr std::uint32_t sigCentral = 0x02014b50;
constexpr std::uint64_t maxDirectoryBytes = 1ull << 31;
} // namespace

std::optional<Central> readCentral(int fd, const CentralDirectory &directory)
{
    if (directory.size > maxDirectoryBytes)
        return std::nullopt;
    Central central;
    central.bytes = QByteArray(qsizetype(directory.size), Qt::Uninitialized);
    if (::pread(fd, central.bytes.data(), size_t(central.bytes.size()), off_t(directory.offset)) !=
        central.bytes.size())
        return std::nullopt;
    const QByteArray &records = central.bytes;
    for (qsizetype at = 0; at < records.size();) {
        const char *r = records.constData() + at;
        if (at + centralFixed > records.size() || get32(r) != sigCentral)
            return std::nullopt;
        const qsizetype length = centralFixed + get16(r + 28) + get16(r + 30) + get16(r + 32);
        if (at + length > records.size() || get16(r + 34) != 0)
            return std::nullopt; // cut short, or on another disk
        central.spans.emplace_back(at, length);
        at += length;
    }
    if (central.spans.size() != directory.entries.size())
        return std::nullopt;
    return central;
}

char *offsetField(char *record, qsizetype length, bool &wide)
{
    wide = get32(record + 42) == max32;
    if (!wide)
        return record + 42;
    const qsizetype nameLength = get16(record + 28);
    const qsizetype extraLength = get16(record + 30);
    qsizetype at = centralFixed + nameLength;
    const qsizetype end = at + extraLength;
    if (end > length)
        return nullptr;
    while (at + 4 <= end) {
        const std::uint16_t id = get16(record + at);
        const qsizetype size = get16(record + at + 2);
        if (at + 4 + size > end)
            return nullptr;
        if (id == 0x0001) {
            // The wide values come in a fixed order, each only when its narrow field is full.
            qsizetype skip = 0;
            if (get32(record + 24) == max32)
                skip += 8;
            if (get32(record + 20) == max32)
                skip += 8;
            return skip + 8 <= size ? record + at + 4 + skip : nullptr;
        }
        at += 4 + size;
    }
    return nullptr;
}

} // namespace ZipRecords

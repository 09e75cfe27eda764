#include "engine/RecoveryRecords.h"

#include "engine/RecoverySource.h"

#include <algorithm>
#include <cstring>

namespace RecoveryRecords {

std::uint16_t get16(const unsigned char *p)
{
    return ZipRecords::get16(reinterpret_cast<const char *>(p));
}
std::uint32_t get32(const unsigned char *p)
{
    return ZipRecords::get32(reinterpret_cast<const char *>(p));
}
std::uint64_t get64(const unsigned char *p)
{
    return std::uint64_t(get32(p)) | std::uint64_t(get32(p + 4)) << 32;
}

// Methods some writer uses; anything else in a header is taken for chance bytes.
bool knownMethod(std::uint16_t method)
{
    static const std::uint16_t methods[] = {0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 12,
                                            14, 18, 19, 20, 93, 94, 95, 96, 97, 98, 99};
    return std::find(std::begin(methods), std::end(methods), method) != std::end(methods);
}

bool plausibleDosTime(std::uint16_t time, std::uint16_t date)
{
    if (time == 0 && date == 0)
        return true;
    const int month = (date >> 5) & 0x0f, day = date & 0x1f;
    return month >= 1 && month <= 12 && day >= 1 && (time >> 11) < 24 &&
           ((time >> 5) & 0x3f) < 60 && (time & 0x1f) < 30;
}

// Fields follow each other to the end; zero padding after the last is allowed.
bool wellFormedExtra(const unsigned char *p, std::size_t length)
{
    std::size_t i = 0;
    while (i + 4 <= length) {
        const std::size_t size = get16(p + i + 2);
        if (i + 4 + size > length)
            return false;
        i += 4 + size;
    }
    return std::all_of(p + i, p + length, [](unsigned char c) { return c == 0; });
}

// `length` bytes from `from` lie inside `size`, without overflow.
bool fits(std::uint64_t from, std::uint64_t length, std::uint64_t size)
{
    return from <= size && length <= size - from;
}

bool plainName(const unsigned char *p, std::size_t length)
{
    return length > 0 && std::memchr(p, 0, length) == nullptr;
}

const unsigned char *findSignature(const unsigned char *data, std::uint64_t size,
                                   std::uint64_t from, std::uint32_t signature)
{
    unsigned char sig[4];
    for (int i = 0; i < 4; ++i)
        sig[i] = (signature >> (8 * i)) & 0xff;
    if (from >= size)
        return nullptr;
    return static_cast<const unsigned char *>(
        ::memmem(data + from, std::size_t(size - from), sig, 4));
}

std::optional<RecoveryScan::CentralRecord> parseCentral(const RecoverySource &source,
                                                        std::uint64_t at)
{
    const unsigned char *d = source.data();
    if (at + centralFixed > source.size())
        return std::nullopt;
    const unsigned char *p = d + at;
    const std::size_t n = get16(p + 28), e = get16(p + 30), c = get16(p + 32);
    if (at + centralFixed + n + e + c > source.size() || !plainName(p + 46, n) ||
        !knownMethod(get16(p + 10)) || !wellFormedExtra(p + 46 + n, e))
        return std::nullopt;
    RecoveryScan::CentralRecord r;
    r.at = at;
    r.versionMadeBy = get16(p + 4);
    r.versionNeeded = get16(p + 6);
    r.flags = get16(p + 8);
    r.dosTime = get16(p + 12);
    r.dosDate = get16(p + 14);
    r.method = get16(p + 10);
    r.crc = get32(p + 16);
    r.compressedSize = get32(p + 20);
    r.size = get32(p + 24);
    r.disk = get16(p + 34);
    r.internalAttributes = get16(p + 36);
    r.externalAttributes = get32(p + 38);
    r.localOffset = get32(p + 42);
    r.name = QByteArray(reinterpret_cast<const char *>(p + 46), qsizetype(n));
    const QByteArray extra(reinterpret_cast<const char *>(p + 46 + n), qsizetype(e));
    r.comment = QByteArray(reinterpret_cast<const char *>(p + 46 + n + e), qsizetype(c));
    std::uint64_t disk = r.disk;
    std::uint64_t *wide[4];
    int count = 0;
    if (r.size == max32)
        wide[count++] = &r.size;
    if (r.compressedSize == max32)
        wide[count++] = &r.compressedSize;
    if (r.localOffset == max32)
        wide[count++] = &r.localOffset;
    if (r.disk == 0xffff)
        wide[count++] = &disk;
    if (!RecoveryScan::applyZip64(extra, wide, count, &r.extra) && count > 0)
        return std::nullopt;
    r.disk = std::uint32_t(disk);
    return r;
}

// Where end records start whose comment fits in the file.
std::vector<std::uint64_t> endRecords(const RecoverySource &source)
{
    const unsigned char *d = source.data();
    std::vector<std::uint64_t> found;
    for (const unsigned char *p = findSignature(d, source.size(), 0, sigEnd); p;
         p = findSignature(d, source.size(), std::uint64_t(p - d) + 1, sigEnd)) {
        const auto at = std::uint64_t(p - d);
        if (at + endFixed <= source.size() && at + endFixed + get16(p + 20) <= source.size())
            found.push_back(at);
    }
    return found;
}

} // namespace RecoveryRecords

namespace RecoveryScan {

bool applyZip64(const QByteArray &extra, std::uint64_t *values[], int count, QByteArray *stripped)
{
    bool applied = false;
    if (stripped)
        stripped->clear();
    using namespace RecoveryRecords;
    const auto *p = reinterpret_cast<const unsigned char *>(extra.constData());
    qsizetype i = 0;
    while (i + 4 <= extra.size()) {
        const std::uint16_t id = get16(p + i);
        const qsizetype size = get16(p + i + 2);
        if (i + 4 + size > extra.size())
            break;
        if (id == 1) {
            if (size >= 8 * count) {
                for (int k = 0; k < count; ++k)
                    *values[k] = get64(p + i + 4 + 8 * k);
                applied = true;
            }
        } else if (stripped) {
            stripped->append(extra.mid(i, 4 + size));
        }
        i += 4 + size;
    }
    return applied;
}

} // namespace RecoveryScan

#pragma once

#include "engine/CentralDirectory.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Little-endian fields of ZIP records, and the central records as stored, for the writers that
// copy entries without libzip.
namespace ZipRecords {

constexpr std::uint32_t max32 = 0xffffffffu;
constexpr qsizetype centralFixed = 46;

inline std::uint16_t get16(const char *p)
{
    return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
}
inline std::uint32_t get32(const char *p)
{
    return std::uint32_t(get16(p)) | std::uint32_t(get16(p + 2)) << 16;
}
inline void put16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}
inline void put32(QByteArray &out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}
inline void put64(QByteArray &out, std::uint64_t v)
{
    put32(out, std::uint32_t(v & max32));
    put32(out, std::uint32_t(v >> 32));
}
inline void set16(char *p, std::uint16_t v)
{
    p[0] = char(v & 0xff);
    p[1] = char(v >> 8);
}
inline void set32(char *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}
inline void set64(char *p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

/// The central records of `directory`, read from `fd`: their bytes and each record's start and
/// length. Nothing when a record is cut short, lies on another disk, or the count differs.
struct Central
{
    QByteArray bytes;
    std::vector<std::pair<qsizetype, qsizetype>> spans;
};
std::optional<Central> readCentral(int fd, const CentralDirectory &directory);

/// Where a record keeps its local-header offset: the fixed field, or (wide) its zip64 extra.
/// Null when the record is not what its fields say.
char *offsetField(char *record, qsizetype length, bool &wide);

} // namespace ZipRecords

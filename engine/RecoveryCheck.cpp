#include "engine/RecoveryCheck.h"

#include "engine/ZipRecords.h"
#include "engine/ZipSignatures.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace RecoveryCheck {

namespace {

constexpr std::uint64_t chunk = 1 << 20;
constexpr qsizetype partLimit = qsizetype(1) << 30; // what one damaged part may keep in memory

void keep(QByteArray *part, const unsigned char *bytes, std::size_t length)
{
    if (part && part->size() + qsizetype(length) <= partLimit)
        part->append(reinterpret_cast<const char *>(bytes), qsizetype(length));
}

// A one-entry archive around the data, for libzip to read: the methods it knows and we do not.
QByteArray oneEntryArchive(const unsigned char *data, std::uint64_t length, const Expect &expect)
{
    using namespace ZipRecords;
    const bool wide = length >= max32 || expect.size.value_or(0) >= max32;
    // An encrypted entry keeps its descriptor flag: it decides what the password is checked by.
    const auto flags = std::uint16_t((expect.flags & 1) ? expect.flags : expect.flags & ~0x0008);
    QByteArray extra = expect.extra;
    if (wide) {
        put16(extra, 1);
        put16(extra, 16);
        put64(extra, expect.size.value_or(0));
        put64(extra, length);
    }
    const auto sizes = [&](QByteArray &out) {
        put32(out, wide ? max32 : std::uint32_t(length));
        put32(out, wide ? max32 : std::uint32_t(expect.size.value_or(0)));
    };
    QByteArray out;
    put32(out, ZipSignature::local);
    put16(out, wide ? 45 : 20);
    put16(out, flags);
    put16(out, expect.method);
    put16(out, expect.dosTime);
    put16(out, 0);
    put32(out, expect.crc);
    sizes(out);
    put16(out, 1);
    put16(out, std::uint16_t(extra.size()));
    out.append('e');
    out.append(extra);
    out.append(reinterpret_cast<const char *>(data), qsizetype(length));
    const auto cdAt = std::uint32_t(out.size());
    QByteArray cdExtra = expect.extra;
    if (wide) {
        put16(cdExtra, 1);
        put16(cdExtra, 24);
        put64(cdExtra, expect.size.value_or(0));
        put64(cdExtra, length);
        put64(cdExtra, 0);
    }
    put32(out, ZipSignature::central);
    put16(out, wide ? 45 : 20);
    put16(out, wide ? 45 : 20);
    put16(out, flags);
    put16(out, expect.method);
    put16(out, expect.dosTime);
    put16(out, 0);
    put32(out, expect.crc);
    sizes(out);
    put16(out, 1);
    put16(out, std::uint16_t(cdExtra.size()));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, wide ? max32 : 0);
    out.append('e');
    out.append(cdExtra);
    const auto cdSize = std::uint32_t(out.size()) - cdAt;
    put32(out, ZipSignature::end);
    put32(out, 0);
    put16(out, 1);
    put16(out, 1);
    put32(out, cdSize);
    put32(out, cdAt);
    put16(out, 0);
    return out;
}

Result checkByLibzip(const unsigned char *data, std::uint64_t length, const Expect &expect,
                     QByteArray *part)
{
    const QByteArray bytes = oneEntryArchive(data, length, expect);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        return {false, DamageReason::BadData};
    }
    Result result{false, DamageReason::BadData};
    zip_file_t *entry = expect.password.isEmpty()
                            ? zip_fopen_index(archive, 0, 0)
                            : zip_fopen_index_encrypted(archive, 0, 0, expect.password.constData());
    if (!entry) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        result.reason = code == ZIP_ER_COMPNOTSUPP || code == ZIP_ER_ENCRNOTSUPP
                            ? DamageReason::UnknownMethod
                            : DamageReason::BadData;
    } else {
        std::vector<unsigned char> buffer(1 << 16);
        zip_int64_t n;
        std::uint64_t total = 0;
        while ((n = zip_fread(entry, buffer.data(), buffer.size())) > 0) {
            keep(part, buffer.data(), std::size_t(n));
            total += std::uint64_t(n);
        }
        if (n == 0 && (!expect.size || *expect.size == total))
            result.sound = true;
        else
            result.reason = zip_error_code_zip(zip_file_get_error(entry)) == ZIP_ER_CRC
                                ? DamageReason::BadCrc
                                : DamageReason::BadData;
        zip_fclose(entry);
    }
    zip_discard(archive);
    return result;
}

} // namespace

std::uint32_t crc32Of(std::uint32_t crc, const unsigned char *data, std::uint64_t length)
{
    while (length > 0) {
        const auto n = uInt(std::min<std::uint64_t>(length, chunk));
        crc = std::uint32_t(::crc32(crc, data, n));
        data += n;
        length -= n;
    }
    return crc;
}

Inflated inflateToEnd(const unsigned char *data, std::uint64_t available, QByteArray *part,
                      const std::function<bool()> &cancelled)
{
    Inflated out;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return out;
    std::vector<unsigned char> buffer(1 << 16);
    std::uint64_t fed = 0;
    std::uint32_t crc = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (z.avail_in == 0) {
            if (fed == available) {
                out.ranOut = true;
                break;
            }
            if (cancelled && cancelled())
                break;
            const auto n = uInt(std::min<std::uint64_t>(available - fed, chunk));
            z.next_in = const_cast<unsigned char *>(data + fed);
            z.avail_in = n;
            fed += n;
        }
        z.next_out = buffer.data();
        z.avail_out = uInt(buffer.size());
        status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - z.avail_out;
        crc = std::uint32_t(::crc32(crc, buffer.data(), uInt(produced)));
        keep(part, buffer.data(), produced);
        if (status == Z_BUF_ERROR && z.avail_in != 0)
            status = Z_OK;              // more room for output was all it needed
        else if (status == Z_BUF_ERROR) // needs input
            status = Z_OK;
    }
    out.ended = status == Z_STREAM_END;
    out.consumed = fed - z.avail_in;
    out.size = z.total_out;
    out.crc = crc;
    inflateEnd(&z);
    return out;
}

Result check(const unsigned char *data, std::uint64_t length, const Expect &expect,
             QByteArray *part, const std::function<bool()> &cancelled)
{
    if (expect.flags & 1)
        return checkByLibzip(data, length, expect, part);
    switch (expect.method) {
    case 0: {
        keep(part, data, std::size_t(std::min<std::uint64_t>(length, partLimit)));
        if (expect.size && *expect.size != length)
            return {false, DamageReason::BadData};
        const bool same = crc32Of(0, data, length) == expect.crc;
        return {same, same ? DamageReason::BadData : DamageReason::BadCrc};
    }
    case 8: {
        const Inflated in = inflateToEnd(data, length, part, cancelled);
        if (!in.ended)
            return {false, DamageReason::BadData};
        if (in.consumed != length || (expect.size && *expect.size != in.size))
            return {false, DamageReason::BadData};
        return {in.crc == expect.crc,
                in.crc == expect.crc ? DamageReason::BadData : DamageReason::BadCrc};
    }
    default:
        return checkByLibzip(data, length, expect, part);
    }
}

} // namespace RecoveryCheck

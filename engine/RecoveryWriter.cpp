#include "engine/RecoveryWriter.h"

#include "engine/RecoveryCheck.h"
#include "engine/RecoverySource.h"
#include "engine/ResultCodes.h"
#include "engine/ZipArchiveFile.h"
#include "engine/ZipRecords.h"
#include "engine/ZipSignatures.h"

#include <vector>

namespace {

using namespace ZipRecords;
using RecoveryScan::Entry;

constexpr std::uint16_t hostDos = 0;
constexpr std::uint16_t versionZip64 = 45;
constexpr std::uint64_t copyChunk = 1 << 20;

// One entry as it goes into the new archive.
struct Out
{
    QByteArray name;
    std::uint16_t versionNeeded = 20;
    std::uint16_t versionMadeBy = 20;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t length = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    const unsigned char *data = nullptr;
    bool descriptor = false; // traditional encryption checks the time then, so it keeps one
    QByteArray localExtra, centralExtra, comment;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
};

Out fromEntry(const Entry &e, const RecoverySource &source)
{
    Out o;
    const RecoveryScan::CentralRecord *c = e.central;
    o.name = e.name;
    // A version past the format's newest is a damaged field: the method's own then.
    o.versionNeeded = (e.versionNeeded & 0xff) <= 63 ? e.versionNeeded & 0xff
                      : e.method == 0                ? 10
                                                     : 20;
    o.versionMadeBy = c ? c->versionMadeBy : std::uint16_t(hostDos << 8 | 20);
    o.descriptor = (e.flags & 1) && (e.flags & 8);
    o.flags = o.descriptor ? e.flags : std::uint16_t(e.flags & ~0x0008);
    o.method = e.method;
    o.dosTime = e.dosTime;
    o.dosDate = e.dosDate;
    o.crc = e.crc;
    o.length = e.length;
    o.size = e.size;
    o.data = source.data() + e.dataAt;
    o.localExtra = e.localExtra;
    o.centralExtra = c ? c->extra : e.localExtra;
    if (c) {
        o.comment = c->comment;
        o.internalAttributes = c->internalAttributes;
        o.externalAttributes = c->externalAttributes;
    } else if (e.name.endsWith('/')) {
        o.externalAttributes = 0x10; // a folder, as DOS marks it
    }
    return o;
}

Out damagedPart(const Entry &e)
{
    Out o;
    o.name = e.name + ".damaged";
    o.versionNeeded = 10;
    o.versionMadeBy = e.central ? e.central->versionMadeBy : std::uint16_t(hostDos << 8 | 20);
    o.flags = e.flags & 0x0800; // the name's encoding only
    o.dosTime = e.dosTime;
    o.dosDate = e.dosDate;
    o.crc = RecoveryCheck::crc32Of(0, reinterpret_cast<const unsigned char *>(e.part.constData()),
                                   std::uint64_t(e.part.size()));
    o.length = o.size = std::uint64_t(e.part.size());
    o.data = reinterpret_cast<const unsigned char *>(e.part.constData());
    if (e.central)
        o.externalAttributes = e.central->externalAttributes;
    return o;
}

QByteArray localHeader(Out &o)
{
    const bool wide = o.length >= max32 || o.size >= max32;
    QByteArray extra = o.localExtra;
    if (wide) {
        put16(extra, 1);
        put16(extra, 16);
        put64(extra, o.size);
        put64(extra, o.length);
        o.versionNeeded = std::max(o.versionNeeded, versionZip64);
    }
    QByteArray h;
    put32(h, ZipSignature::local);
    put16(h, o.versionNeeded);
    put16(h, o.flags);
    put16(h, o.method);
    put16(h, o.dosTime);
    put16(h, o.dosDate);
    put32(h, o.crc);
    put32(h, wide ? max32 : std::uint32_t(o.length));
    put32(h, wide ? max32 : std::uint32_t(o.size));
    put16(h, std::uint16_t(o.name.size()));
    put16(h, std::uint16_t(std::min<qsizetype>(extra.size(), 0xffff)));
    h.append(o.name);
    h.append(extra.left(0xffff));
    return h;
}

QByteArray descriptor(const Out &o)
{
    QByteArray d;
    put32(d, ZipSignature::descriptor);
    put32(d, o.crc);
    if (o.length >= max32 || o.size >= max32) {
        put64(d, o.length);
        put64(d, o.size);
    } else {
        put32(d, std::uint32_t(o.length));
        put32(d, std::uint32_t(o.size));
    }
    return d;
}

QByteArray centralRecord(const Out &o)
{
    QByteArray wideFields;
    const auto field32 = [&](std::uint64_t v) {
        if (v < max32)
            return std::uint32_t(v);
        put64(wideFields, v);
        return max32;
    };
    const std::uint32_t size = field32(o.size);
    const std::uint32_t length = field32(o.length);
    const std::uint32_t offset = field32(o.offset);
    QByteArray extra = o.centralExtra;
    if (!wideFields.isEmpty()) {
        put16(extra, 1);
        put16(extra, std::uint16_t(wideFields.size()));
        extra.append(wideFields);
    }
    extra.truncate(0xffff);
    QByteArray r;
    put32(r, ZipSignature::central);
    put16(r, o.versionMadeBy);
    put16(r, wideFields.isEmpty() ? o.versionNeeded : std::max(o.versionNeeded, versionZip64));
    put16(r, o.flags);
    put16(r, o.method);
    put16(r, o.dosTime);
    put16(r, o.dosDate);
    put32(r, o.crc);
    put32(r, length);
    put32(r, size);
    put16(r, std::uint16_t(o.name.size()));
    put16(r, std::uint16_t(extra.size()));
    put16(r, std::uint16_t(std::min<qsizetype>(o.comment.size(), 0xffff)));
    put16(r, 0);
    put16(r, o.internalAttributes);
    put32(r, o.externalAttributes);
    put32(r, offset);
    r.append(o.name);
    r.append(extra);
    r.append(o.comment.left(0xffff));
    return r;
}

QByteArray endRecords(std::uint64_t count, std::uint64_t cdOffset, std::uint64_t cdSize,
                      const QByteArray &comment)
{
    QByteArray out;
    const bool wide = count >= 0xffff || cdOffset >= max32 || cdSize >= max32;
    if (wide) {
        const std::uint64_t at = cdOffset + cdSize;
        put32(out, ZipSignature::end64);
        put64(out, 44);
        put16(out, versionZip64);
        put16(out, versionZip64);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, cdSize);
        put64(out, cdOffset);
        put32(out, ZipSignature::locator64);
        put32(out, 0);
        put64(out, at);
        put32(out, 1);
    }
    put32(out, ZipSignature::end);
    put16(out, 0);
    put16(out, 0);
    const auto count16 = std::uint16_t(wide && count >= 0xffff ? 0xffff : count);
    put16(out, count16);
    put16(out, count16);
    put32(out, cdSize >= max32 ? max32 : std::uint32_t(cdSize));
    put32(out, cdOffset >= max32 ? max32 : std::uint32_t(cdOffset));
    put16(out, std::uint16_t(comment.size()));
    out.append(comment);
    return out;
}

} // namespace

int writeRecovered(const RecoverySource &source, const RecoveryScan::Found &found,
                   ZipArchiveFile &file, const std::function<bool()> &cancelled,
                   const std::function<void(int)> &progress)
{
    std::vector<Out> outs;
    for (const Entry &e : found.entries) {
        if (e.state != Entry::State::Damaged)
            outs.push_back(fromEntry(e, source));
        else if (e.hasPart)
            outs.push_back(damagedPart(e));
    }
    if (outs.empty())
        return ZipCode::StructureInvalid;
    file.dropPreamble();
    if (!file.beginRaw())
        return file.failureCode() ? file.failureCode() : int(ZipCode::CreateFailed);
    const auto fail = [&file] {
        return file.failureCode() ? file.failureCode() : int(ZipCode::WriteFailure);
    };
    std::size_t done = 0;
    for (Out &o : outs) {
        if (cancelled && cancelled())
            return ZipCode::Cancelled;
        o.offset = file.position();
        const QByteArray header = localHeader(o);
        if (!file.append(header.constData(), std::size_t(header.size())))
            return fail();
        for (std::uint64_t at = 0; at < o.length; at += copyChunk) {
            if (cancelled && cancelled())
                return ZipCode::Cancelled;
            const std::uint64_t n = std::min(copyChunk, o.length - at);
            if (!file.append(reinterpret_cast<const char *>(o.data + at), std::size_t(n)))
                return fail();
        }
        if (o.descriptor) {
            const QByteArray d = descriptor(o);
            if (!file.append(d.constData(), std::size_t(d.size())))
                return fail();
        }
        if (progress)
            progress(int(++done * 100 / outs.size()));
    }
    const std::uint64_t cdOffset = file.position();
    QByteArray directory;
    for (const Out &o : outs)
        directory.append(centralRecord(o));
    const QByteArray comment = found.comment.value_or(QByteArray()).left(0xffff);
    directory.append(endRecords(outs.size(), cdOffset, std::uint64_t(directory.size()), comment));
    if (!file.append(directory.constData(), std::size_t(directory.size())))
        return fail();
    return ZipCode::Success;
}

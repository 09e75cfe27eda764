// Where the data of an entry ends when its sizes are missing or were hit.
#include "engine/RecoveryCheck.h"
#include "engine/RecoveryRecords.h"
#include "engine/RecoveryScanner.h"
#include "engine/RecoverySource.h"

#include <algorithm>

namespace RecoveryScan {

using namespace RecoveryRecords;

// A record starts here, or the file ends: the data before it ends here too.
bool Scanner::boundaryAt(std::uint64_t at) const
{
    if (at == size_)
        return true;
    if (at + 4 > size_)
        return false;
    const std::uint32_t sig = get32(d_ + at);
    return sig == sigLocal || sig == sigCentral || sig == sigEnd || sig == sigEnd64;
}

// A data descriptor at `at` for `length` bytes of data with `crc` (sizes of eight bytes when
// `wide`): with its signature, or (unless `signedOnly`) without one. Returns its length, 0
// when there is none.
std::uint64_t Scanner::descriptorAt(std::uint64_t at, std::uint64_t length, std::uint32_t crc,
                                    bool wide, bool signedOnly) const
{
    const std::uint64_t sizes = wide ? 16 : 8;
    const unsigned char *p = d_ + at;
    const auto sameLength = [&](const unsigned char *q) {
        return wide ? get64(q) == length : get32(q) == std::uint32_t(length);
    };
    if (at + 8 + sizes <= size_ && get32(p) == sigDescriptor && get32(p + 4) == crc &&
        sameLength(p + 8))
        return 8 + sizes;
    if (signedOnly || at + 4 + sizes > size_ || get32(p) != crc || !sameLength(p + 4))
        return 0;
    return 4 + sizes;
}

// Data of unknown length (sizes in a descriptor): inflated to its end, or ended by a
// descriptor whose sizes and CRC agree with the data before it.
bool Scanner::unknownLength(Entry &entry, bool reasonSet)
{
    const bool encrypted = entry.flags & 1;
    const std::uint64_t limit = source_.nextGap(entry.dataAt);
    const auto fail = [&](DamageReason why) {
        if (!reasonSet)
            entry.reason = why;
        return false;
    };
    if (entry.method == 8 && !encrypted) {
        const RecoveryCheck::Inflated in = RecoveryCheck::inflateToEnd(
            d_ + entry.dataAt, limit - entry.dataAt, nullptr, cancelled_);
        if (!in.ended) {
            return fail(!in.ranOut      ? DamageReason::BadData
                        : limit < size_ ? DamageReason::MissingVolume
                                        : DamageReason::CutShort);
        }
        const std::uint64_t end = entry.dataAt + in.consumed;
        std::uint64_t descriptor = descriptorAt(end, in.consumed, in.crc, entry.zip64, false);
        const bool agrees = descriptor > 0 || (entry.central && entry.central->crc == in.crc) ||
                            (entry.crc != 0 && entry.crc == in.crc);
        if (!agrees)
            return fail(end + 12 > size_ ? DamageReason::CutShort : DamageReason::BadCrc);
        entry.length = in.consumed;
        entry.size = in.size;
        entry.crc = in.crc;
        entry.descriptorLength = descriptor;
        entry.state = Entry::State::Sound;
        return true;
    }
    // Look for the descriptor: its compressed size must be the bytes before it.
    std::uint32_t crc = 0;
    std::uint64_t crcTo = entry.dataAt;
    const bool wide = entry.zip64;
    const std::uint64_t sizes = wide ? 16 : 8;
    const auto sameLength = [&](const unsigned char *q, std::uint64_t length) {
        return wide ? get64(q) == length : get32(q) == std::uint32_t(length);
    };
    for (std::uint64_t at = entry.dataAt; at + 4 + sizes <= limit; ++at) {
        if ((at & 0xfffff) == 0 && cancelledNow())
            return false;
        const std::uint64_t length = at - entry.dataAt;
        const unsigned char *p = d_ + at;
        const bool signedOne =
            get32(p) == sigDescriptor && at + 8 + sizes <= limit && sameLength(p + 8, length);
        const bool bare = !encrypted && !signedOne && sameLength(p + 4, length);
        if (!signedOne && !bare)
            continue;
        const std::uint32_t said = signedOne ? get32(p + 4) : get32(p);
        const unsigned char *fields = p + (signedOne ? 8 : 4);
        const std::uint64_t size = wide ? get64(fields + 8) : get32(fields + 4);
        const std::uint64_t descriptor = (signedOne ? 4 : 0) + 4 + sizes;
        if (encrypted) {
            entry.length = length;
            entry.size = size;
            entry.crc = said;
            entry.descriptorLength = descriptor;
            entry.state = Entry::State::Unchecked;
            return true;
        }
        bool sound = false;
        if (entry.method == 0) {
            if (size != length)
                continue;
            crc = RecoveryCheck::crc32Of(crc, d_ + crcTo, at - crcTo);
            crcTo = at;
            sound = crc == said;
        } else {
            sound =
                RecoveryCheck::check(d_ + entry.dataAt, length, expectOf(entry, said, size)).sound;
        }
        if (sound) {
            entry.length = length;
            entry.size = size;
            entry.crc = said;
            entry.descriptorLength = descriptor;
            entry.state = Entry::State::Sound;
            return true;
        }
    }
    return fail(limit < size_ ? DamageReason::MissingVolume : DamageReason::CutShort);
}

// Last resort for data whose sizes were hit: it ends where the next record starts, if the
// CRC it should have agrees.
bool Scanner::untilNextRecord(Entry &entry)
{
    const bool crcKnown = !(entry.flags & 8) || entry.crc != 0;
    if (!crcKnown && !entry.central)
        return false;
    const std::uint32_t crc = crcKnown ? entry.crc : entry.central->crc;
    const std::uint64_t limit = source_.nextGap(entry.dataAt);
    const unsigned char *local = findSignature(d_, limit, entry.dataAt, sigLocal);
    const unsigned char *central = findSignature(d_, limit, entry.dataAt, sigCentral);
    const unsigned char *next = !local ? central : !central ? local : std::min(local, central);
    if (!next)
        return false;
    const auto length = std::uint64_t(next - d_) - entry.dataAt;
    std::optional<std::uint64_t> size;
    if (!(entry.flags & 8) && entry.size != max32)
        size = entry.size;
    if (!RecoveryCheck::check(d_ + entry.dataAt, length, expectOf(entry, crc, size), nullptr,
                              cancelled_)
             .sound)
        return false;
    entry.length = length;
    entry.crc = crc;
    if (!size) {
        // The size the data has: it checked out, so reading it again gives it.
        QByteArray all;
        RecoveryCheck::check(d_ + entry.dataAt, length, expectOf(entry, crc, std::nullopt), &all,
                             cancelled_);
        entry.size = std::uint64_t(all.size());
    }
    entry.state = Entry::State::Sound;
    return true;
}

void Scanner::keepPart(Entry &entry, std::uint64_t end)
{
    const std::uint64_t limit = source_.nextGap(entry.dataAt);
    if (end <= entry.dataAt || end > limit) {
        // No length to go by: up to the next header found, or as far as the bytes go.
        const unsigned char *next = findSignature(d_, limit, entry.dataAt, sigLocal);
        end = next ? std::uint64_t(next - d_) : limit;
    }
    if (entry.method == 8)
        RecoveryCheck::inflateToEnd(d_ + entry.dataAt, limit - entry.dataAt, &entry.part,
                                    cancelled_);
    else
        RecoveryCheck::check(d_ + entry.dataAt, end - entry.dataAt,
                             expectOf(entry, entry.crc, std::nullopt), &entry.part, cancelled_);
    entry.hasPart = !entry.part.isEmpty();
}

} // namespace RecoveryScan

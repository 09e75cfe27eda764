#include "engine/RecoveryScan.h"

#include "engine/RecoveryCheck.h"
#include "engine/RecoverySource.h"
#include "engine/ZipRecords.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace RecoveryScan {

namespace {

using ZipRecords::max32;
constexpr std::uint32_t sigLocal = 0x04034b50;
constexpr std::uint32_t sigCentral = 0x02014b50;
constexpr std::uint32_t sigDescriptor = 0x08074b50;
constexpr std::uint32_t sigEnd = 0x06054b50;
constexpr std::uint32_t sigEnd64 = 0x06064b50;
constexpr std::uint64_t localFixed = 30;
constexpr std::uint64_t centralFixed = 46;
constexpr std::uint64_t endFixed = 22;
constexpr int maxVersion = 63; // the newest version of the format a header can ask for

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

std::optional<CentralRecord> parseCentral(const RecoverySource &source, std::uint64_t at)
{
    const unsigned char *d = source.data();
    if (at + centralFixed > source.size())
        return std::nullopt;
    const unsigned char *p = d + at;
    const std::size_t n = get16(p + 28), e = get16(p + 30), c = get16(p + 32);
    if (at + centralFixed + n + e + c > source.size() || !plainName(p + 46, n) ||
        !knownMethod(get16(p + 10)) || !wellFormedExtra(p + 46 + n, e))
        return std::nullopt;
    CentralRecord r;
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
    if (!applyZip64(extra, wide, count, &r.extra) && count > 0)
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

class Scanner
{
public:
    Scanner(const RecoverySource &source, bool keepParts, const QByteArray &password,
            const std::function<bool()> &cancelled)
        : source_(source), d_(source.data()), size_(source.size()), keepParts_(keepParts),
          password_(password), cancelled_(cancelled)
    {
    }

    Found found;

    void readCentral()
    {
        for (const unsigned char *p = findSignature(d_, size_, 0, sigCentral); p;
             p = findSignature(d_, size_, std::uint64_t(p - d_) + 1, sigCentral)) {
            if (auto r = parseCentral(source_, std::uint64_t(p - d_)))
                found.central.push_back(std::move(*r));
        }
        for (std::size_t i = 0; i < found.central.size(); ++i)
            byName_.insert(found.central[i].name, i);
        ends_ = endRecords(source_);
    }

    // The archive's comment: from the end record outside every entry's data whose comment
    // ends the file, else the last one; never a comment that holds an end record's signature,
    // as readers would take that for the end.
    void readComment()
    {
        const auto commentOf = [this](std::uint64_t at) {
            return QByteArray(reinterpret_cast<const char *>(d_ + at + endFixed),
                              get16(d_ + at + 20));
        };
        std::optional<std::uint64_t> chosen;
        for (auto it = ends_.crbegin(); it != ends_.crend(); ++it) {
            if (insideSound(*it))
                continue;
            if (!chosen)
                chosen = *it;
            if (*it + endFixed + get16(d_ + *it + 20) == size_) {
                chosen = *it;
                break;
            }
        }
        if (!chosen)
            return;
        const QByteArray comment = commentOf(*chosen);
        for (const char *sig : {"PK\x05\x06", "PK\x06\x06", "PK\x06\x07"}) {
            if (comment.contains(QByteArray(sig, 4)))
                return;
        }
        found.comment = comment;
    }

    // The entry whose local header is at `at`, or nothing when the bytes there are no header.
    std::optional<Entry> readLocal(std::uint64_t at)
    {
        if (!fits(at, localFixed, size_))
            return std::nullopt;
        const unsigned char *p = d_ + at;
        const std::size_t n = get16(p + 26), e = get16(p + 28);
        Entry entry;
        entry.headerAt = at;
        entry.versionNeeded = get16(p + 4);
        entry.flags = get16(p + 6);
        entry.method = get16(p + 8);
        entry.dosTime = get16(p + 10);
        entry.dosDate = get16(p + 12);
        if ((entry.versionNeeded & 0xff) > maxVersion || !knownMethod(entry.method) ||
            !plausibleDosTime(entry.dosTime, entry.dosDate) ||
            !fits(at, localFixed + n + e, size_) || !plainName(p + 30, n) ||
            !wellFormedExtra(p + 30 + n, e))
            return std::nullopt;
        entry.crc = get32(p + 14);
        entry.length = get32(p + 18);
        entry.size = get32(p + 22);
        entry.name = QByteArray(reinterpret_cast<const char *>(p + 30), qsizetype(n));
        const QByteArray extra(reinterpret_cast<const char *>(p + 30 + n), qsizetype(e));
        std::uint64_t *wide[2];
        int count = 0;
        if (entry.size == max32)
            wide[count++] = &entry.size;
        if (entry.length == max32)
            wide[count++] = &entry.length;
        if (!applyZip64(extra, wide, count, &entry.localExtra) && count > 0)
            return std::nullopt;
        entry.zip64 = extra.size() != entry.localExtra.size();
        entry.dataAt = at + localFixed + n + e;
        return entry;
    }

    // Where the scan goes on after `entry`.
    std::uint64_t evaluate(Entry &entry)
    {
        entry.central = match(entry);
        const bool encrypted = entry.flags & 1;
        const CentralRecord *c = entry.central;
        struct Extent
        {
            std::uint64_t length, size;
            std::uint32_t crc;
            bool fromCentral;
        };
        std::vector<Extent> extents;
        const bool localSizes = !(entry.flags & 8) || entry.length != 0;
        if (localSizes) {
            const std::uint32_t crc = entry.crc == 0 && c ? c->crc : entry.crc;
            extents.push_back(
                {entry.length, entry.size, crc, c && c->compressedSize == entry.length});
        }
        if (c && (!localSizes || c->compressedSize != entry.length || c->crc != entry.crc))
            extents.push_back({c->compressedSize, c->size, c->crc, true});

        bool reasonSet = false;
        std::uint64_t partEnd = 0;
        for (const Extent &x : extents) {
            // A length past the file (perhaps past every number) ends at the file's end.
            const std::uint64_t end =
                fits(entry.dataAt, x.length, size_) ? entry.dataAt + x.length : size_ + 1;
            partEnd = std::max(partEnd, std::min(end, source_.nextGap(entry.dataAt)));
            const auto fail = [&](DamageReason why) {
                if (!reasonSet)
                    entry.reason = why;
                reasonSet = true;
            };
            if (source_.crossesGap(entry.dataAt, end)) {
                fail(DamageReason::MissingVolume);
                continue;
            }
            if (end > size_) {
                fail(DamageReason::CutShort);
                continue;
            }
            if (encrypted && !password_.isEmpty() &&
                RecoveryCheck::check(d_ + entry.dataAt, x.length, expectOf(entry, x.crc, x.size))
                    .sound) {
                entry.length = x.length;
                entry.size = x.size;
                entry.crc = x.crc;
                entry.state = Entry::State::Sound;
                return finish(entry);
            }
            if (encrypted) {
                if (x.fromCentral || boundaryAt(end) ||
                    descriptorAt(end, x.length, x.crc, entry.zip64, false)) {
                    entry.length = x.length;
                    entry.size = x.size;
                    entry.crc = x.crc;
                    entry.state = Entry::State::Unchecked;
                    return finish(entry);
                }
                continue;
            }
            const RecoveryCheck::Result r = RecoveryCheck::check(
                d_ + entry.dataAt, x.length, expectOf(entry, x.crc, x.size), nullptr, cancelled_);
            if (r.sound) {
                entry.length = x.length;
                entry.size = x.size;
                entry.crc = x.crc;
                entry.state = Entry::State::Sound;
                return finish(entry);
            }
            fail(r.reason);
        }
        if ((entry.flags & 8) || extents.empty()) {
            if (unknownLength(entry, reasonSet))
                return finish(entry);
        }
        if (keepParts_ && !encrypted)
            keepPart(entry, partEnd);
        return entry.dataAt;
    }

    void scanLocal(const std::function<void(int)> &progress,
                   const std::function<void(const Entry &)> &entryFound)
    {
        std::uint64_t pos = 0;
        while (const unsigned char *p = findSignature(d_, size_, pos, sigLocal)) {
            if (cancelled_ && cancelled_())
                return;
            const auto at = std::uint64_t(p - d_);
            std::optional<Entry> entry = readLocal(at);
            if (!entry) {
                pos = at + 1;
                continue;
            }
            pos = std::max(evaluate(*entry), at + 1);
            if (entry->state != Entry::State::Damaged)
                entryFound(*entry);
            found.entries.push_back(std::move(*entry));
            if (progress && size_ > 0)
                progress(int(pos * 100 / size_));
        }
    }

    // Central records no local header was found for: their entries are reported, unless the
    // record lies inside an entry's data (a directory of an archive stored in an entry).
    // Central records no local header was found for. Where the record's offset still leads to
    // its name and data that check out, the entry comes back by the record alone (its local
    // header's signature or fields were hit). Others are reported, unless the record lies
    // inside an entry's data (a directory of an archive stored in an entry).
    void reportUnmatched()
    {
        for (CentralRecord &r : found.central) {
            if (r.used || insideSound(r.at))
                continue;
            if (cancelledNow())
                return;
            r.used = true;
            Entry entry;
            entry.name = r.name;
            entry.flags = r.flags;
            entry.method = r.method;
            entry.versionNeeded = r.versionNeeded;
            entry.dosTime = r.dosTime;
            entry.dosDate = r.dosDate;
            entry.central = &r;
            std::uint64_t at = 0;
            const bool located = source_.locate(r.disk, r.localOffset, &at);
            entry.headerAt = at + shift_;
            entry.reason = !source_.volumePresent(r.disk) ? DamageReason::MissingVolume
                           : !located                     ? DamageReason::CutShort
                                                          : DamageReason::BadData;
            if (located)
                byRecordAlone(entry);
            found.entries.push_back(std::move(entry));
        }
    }

    void byRecordAlone(Entry &entry)
    {
        const CentralRecord &r = *entry.central;
        const std::uint64_t at = entry.headerAt;
        const auto n = std::uint64_t(r.name.size());
        if (!fits(at, localFixed + n, size_) || insideSound(at) ||
            std::memcmp(d_ + at + localFixed, r.name.constData(), n) != 0)
            return;
        const std::uint64_t e = get16(d_ + at + 28);
        if (!fits(at, localFixed + n + e, size_))
            return;
        const std::uint64_t dataAt = at + localFixed + n + e;
        const std::uint64_t end =
            fits(dataAt, r.compressedSize, size_) ? dataAt + r.compressedSize : size_ + 1;
        if (source_.crossesGap(dataAt, end)) {
            entry.reason = DamageReason::MissingVolume;
            return;
        }
        if (end > size_) {
            entry.reason = DamageReason::CutShort;
            return;
        }
        if (overlapsSound(dataAt, end) || !wellFormedExtra(d_ + at + localFixed + n, e))
            return;
        entry.dataAt = dataAt;
        entry.length = r.compressedSize;
        entry.size = r.size;
        entry.crc = r.crc;
        applyZip64(
            QByteArray(reinterpret_cast<const char *>(d_ + at + localFixed + n), qsizetype(e)),
            nullptr, 0, &entry.localExtra);
        if (entry.flags & 1) {
            entry.state = Entry::State::Unchecked;
        } else {
            const RecoveryCheck::Result result = RecoveryCheck::check(
                d_ + dataAt, r.compressedSize, expectOf(entry, r.crc, r.size), nullptr, cancelled_);
            if (!result.sound) {
                entry.reason = result.reason;
                return;
            }
            entry.state = Entry::State::Sound;
        }
        sound_.push_back({dataAt, end});
    }

    bool cancelledNow() const { return cancelled_ && cancelled_(); }

private:
    // The central record of a local header: by name, preferring the one whose offset points
    // here; failing that, the one whose offset points here whatever its name (the local name
    // is what was damaged then).
    const CentralRecord *match(Entry &entry)
    {
        CentralRecord *first = nullptr;
        for (auto it = byName_.constFind(entry.name);
             it != byName_.cend() && it.key() == entry.name; ++it) {
            CentralRecord &r = found.central[*it];
            if (r.used)
                continue;
            if (pointsAt(r, entry.headerAt)) {
                r.used = true;
                return &r;
            }
            if (!first || r.at < first->at)
                first = &r;
        }
        if (first) {
            // The whole archive moved (bytes in front of it, say): later records move alike.
            std::uint64_t at = 0;
            if (source_.locate(first->disk, first->localOffset, &at))
                shift_ = entry.headerAt - at;
            first->used = true;
            return first;
        }
        for (CentralRecord &r : found.central) {
            if (!r.used && r.method == entry.method && pointsAt(r, entry.headerAt)) {
                r.used = true;
                entry.name = r.name;
                return &r;
            }
        }
        return nullptr;
    }

    bool pointsAt(const CentralRecord &r, std::uint64_t headerAt) const
    {
        std::uint64_t at = 0;
        return source_.locate(r.disk, r.localOffset, &at) && at + shift_ == headerAt;
    }

    RecoveryCheck::Expect expectOf(const Entry &entry, std::uint32_t crc,
                                   std::optional<std::uint64_t> size) const
    {
        RecoveryCheck::Expect e;
        e.method = entry.method;
        e.flags = entry.flags;
        e.crc = crc;
        e.size = size;
        e.dosTime = entry.dosTime;
        e.extra = entry.localExtra;
        if (entry.flags & 1)
            e.password = password_;
        return e;
    }

    // A record starts here, or the file ends: the data before it ends here too.
    bool boundaryAt(std::uint64_t at) const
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
    std::uint64_t descriptorAt(std::uint64_t at, std::uint64_t length, std::uint32_t crc, bool wide,
                               bool signedOnly) const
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
    bool unknownLength(Entry &entry, bool reasonSet)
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
                sound = RecoveryCheck::check(d_ + entry.dataAt, length, expectOf(entry, said, size))
                            .sound;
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

    void keepPart(Entry &entry, std::uint64_t end)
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

    std::uint64_t finish(Entry &entry)
    {
        if (!entry.descriptorLength && (entry.flags & 8))
            entry.descriptorLength = descriptorAt(entry.dataAt + entry.length, entry.length,
                                                  entry.crc, entry.zip64, false);
        sound_.push_back({entry.dataAt, entry.dataAt + entry.length});
        return entry.dataAt + entry.length + entry.descriptorLength;
    }

    bool overlapsSound(std::uint64_t from, std::uint64_t to) const
    {
        return std::any_of(sound_.cbegin(), sound_.cend(),
                           [&](const auto &span) { return from < span.second && span.first < to; });
    }

    bool insideSound(std::uint64_t at) const
    {
        return std::any_of(sound_.cbegin(), sound_.cend(),
                           [at](const auto &span) { return at >= span.first && at < span.second; });
    }

    const RecoverySource &source_;
    const unsigned char *d_;
    std::uint64_t size_;
    bool keepParts_;
    QByteArray password_;
    const std::function<bool()> &cancelled_;
    QMultiHash<QByteArray, std::size_t> byName_;
    std::uint64_t shift_ = 0;
    std::vector<std::uint64_t> ends_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sound_;
};

} // namespace

bool applyZip64(const QByteArray &extra, std::uint64_t *values[], int count, QByteArray *stripped)
{
    bool applied = false;
    if (stripped)
        stripped->clear();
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

std::optional<Found> scan(const RecoverySource &source, bool keepParts, const QByteArray &password,
                          const std::function<bool()> &cancelled,
                          const std::function<void(int)> &progress,
                          const std::function<void(const Entry &)> &entryFound)
{
    Scanner scanner(source, keepParts, password, cancelled);
    scanner.readCentral();
    if (scanner.cancelledNow())
        return std::nullopt;
    scanner.found.central.shrink_to_fit(); // entries point into it from here on
    scanner.scanLocal(progress, entryFound);
    if (scanner.cancelledNow())
        return std::nullopt;
    scanner.reportUnmatched();
    scanner.readComment();
    if (scanner.cancelledNow())
        return std::nullopt;
    // The new archive keeps the entries in the order they had.
    std::stable_sort(scanner.found.entries.begin(), scanner.found.entries.end(),
                     [](const Entry &a, const Entry &b) { return a.headerAt < b.headerAt; });
    return std::move(scanner.found);
}

} // namespace RecoveryScan

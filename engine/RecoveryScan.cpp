#include "engine/RecoveryScan.h"

#include "engine/RecoveryCheck.h"
#include "engine/RecoveryRecords.h"
#include "engine/RecoveryScanner.h"
#include "engine/RecoverySource.h"

#include <algorithm>
#include <cstring>

namespace RecoveryScan {

using namespace RecoveryRecords;

namespace {

// The local name is the record's with its length field hit (cut short or run on) or a few of
// its bytes hit; a name unlike the record's is sound, and the record another entry's.
bool nameWasHit(const QByteArray &local, const QByteArray &recorded)
{
    if (local.size() != recorded.size())
        return local.startsWith(recorded) || recorded.startsWith(local);
    qsizetype differing = 0;
    for (qsizetype i = 0; i < local.size(); ++i)
        differing += local[i] != recorded[i];
    return differing * 4 <= local.size();
}

} // namespace

const CentralRecord *Scanner::match(Entry &entry)
{
    CentralRecord *first = nullptr;
    for (auto it = byName_.constFind(entry.name); it != byName_.cend() && it.key() == entry.name;
         ++it) {
        CentralRecord &r = found.central[*it];
        if (r.used || r.inData)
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
        if (!r.used && !r.inData && r.method == entry.method && pointsAt(r, entry.headerAt) &&
            nameWasHit(entry.name, r.name)) {
            // The extra field and the data follow the name the record gives.
            std::optional<Entry> relaid = readLocal(entry.headerAt, std::size_t(r.name.size()));
            if (!relaid)
                continue;
            r.used = true;
            entry = std::move(*relaid);
            entry.name = r.name;
            return &r;
        }
    }
    return nullptr;
}

void Scanner::readCentral()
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
void Scanner::readComment()
{
    const auto commentOf = [this](std::uint64_t at) {
        return QByteArray(reinterpret_cast<const char *>(d_ + at + endFixed), get16(d_ + at + 20));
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
std::optional<Entry> Scanner::readLocal(std::uint64_t at, std::optional<std::size_t> nameLength)
{
    if (!fits(at, localFixed, size_))
        return std::nullopt;
    const unsigned char *p = d_ + at;
    const std::size_t n = nameLength.value_or(get16(p + 26)), e = get16(p + 28);
    Entry entry;
    entry.headerAt = at;
    entry.versionNeeded = get16(p + 4);
    entry.flags = get16(p + 6);
    entry.method = get16(p + 8);
    entry.dosTime = get16(p + 10);
    entry.dosDate = get16(p + 12);
    if ((entry.versionNeeded & 0xff) > maxVersion || !knownMethod(entry.method) ||
        !plausibleDosTime(entry.dosTime, entry.dosDate) || !fits(at, localFixed + n + e, size_) ||
        !plainName(p + 30, n) || !wellFormedExtra(p + 30 + n, e))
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
std::uint64_t Scanner::evaluate(Entry &entry)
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
        extents.push_back({entry.length, entry.size, crc, c && c->compressedSize == entry.length});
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
        // libzip's decoders stop at their stream's end, whatever follows: a length of
        // theirs must also be borne out by what comes after it.
        const bool bounded = entry.method == 0 || entry.method == 8 || x.fromCentral ||
                             boundaryAt(end) ||
                             descriptorAt(end, x.length, x.crc, entry.zip64, false);
        if (r.sound && !bounded) {
            fail(DamageReason::BadData);
            continue;
        }
        if (r.sound) {
            entry.length = x.length;
            entry.size = x.size;
            entry.crc = x.crc;
            entry.state = Entry::State::Sound;
            return finish(entry);
        }
        fail(r.reason);
    }
    // Deflated data also ends by itself: a size field that was hit does not lose it.
    if ((entry.flags & 8) || extents.empty() || (entry.method == 8 && !encrypted)) {
        if (unknownLength(entry, reasonSet))
            return finish(entry);
    }
    if (!encrypted && untilNextRecord(entry))
        return finish(entry);
    if (keepParts_ && !encrypted)
        keepPart(entry, partEnd);
    if (cutShortByHeader(entry)) {
        // Headers after its start are those of an archive stored in it, not of this one.
        sound_.push_back({entry.dataAt, size_});
        return size_;
    }
    return entry.dataAt;
}

// The header's own extent runs past the end of the file, and nothing says that extent was hit:
// the central record gives the same length, a stored entry's two sizes agree, and deflated
// data runs to the end unfinished.
bool Scanner::cutShortByHeader(const Entry &entry) const
{
    // Nothing the recovery tried has changed the header's values: it found no other end.
    if ((entry.flags & 8) || fits(entry.dataAt, entry.length, size_) ||
        source_.crossesGap(entry.dataAt, size_))
        return false;
    if (entry.central && entry.central->compressedSize != entry.length)
        return false;
    if (entry.flags & 1)
        return true;
    if (entry.method == 0)
        return entry.length == entry.size;
    if (entry.method == 8)
        return RecoveryCheck::inflateToEnd(d_ + entry.dataAt, size_ - entry.dataAt, nullptr,
                                           cancelled_)
            .ranOut;
    return true;
}

void Scanner::scanLocal(const std::function<void(int)> &progress)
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
        found.entries.push_back(std::move(*entry));
        if (progress && size_ > 0)
            progress(int(pos * 100 / size_));
    }
}

bool Scanner::leaveOutRecordsInData()
{
    bool matched = false;
    for (CentralRecord &r : found.central) {
        if (!r.inData && insideSound(r.at)) {
            r.inData = true;
            matched = matched || r.used;
        }
    }
    return matched;
}

void Scanner::restart()
{
    found.entries.clear();
    for (CentralRecord &r : found.central)
        r.used = false;
    sound_.clear();
    shift_ = 0;
}

// Central records no local header was found for. Where the record's offset still leads to
// its name and data that check out, the entry comes back by the record alone (its local
// header's signature or fields were hit). Others are reported, unless the record lies
// inside an entry's data (a directory of an archive stored in an entry).
void Scanner::reportUnmatched()
{
    for (CentralRecord &r : found.central) {
        if (r.used || r.inData || insideSound(r.at))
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

void Scanner::byRecordAlone(Entry &entry)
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
    applyZip64(QByteArray(reinterpret_cast<const char *>(d_ + at + localFixed + n), qsizetype(e)),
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

bool Scanner::pointsAt(const CentralRecord &r, std::uint64_t headerAt) const
{
    std::uint64_t at = 0;
    return source_.locate(r.disk, r.localOffset, &at) && at + shift_ == headerAt;
}

RecoveryCheck::Expect Scanner::expectOf(const Entry &entry, std::uint32_t crc,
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

std::uint64_t Scanner::finish(Entry &entry)
{
    if (!entry.descriptorLength && (entry.flags & 8))
        entry.descriptorLength =
            descriptorAt(entry.dataAt + entry.length, entry.length, entry.crc, entry.zip64, false);
    sound_.push_back({entry.dataAt, entry.dataAt + entry.length});
    return entry.dataAt + entry.length + entry.descriptorLength;
}

bool Scanner::overlapsSound(std::uint64_t from, std::uint64_t to) const
{
    return std::any_of(sound_.cbegin(), sound_.cend(),
                       [&](const auto &span) { return from < span.second && span.first < to; });
}

bool Scanner::insideSound(std::uint64_t at) const
{
    return std::any_of(sound_.cbegin(), sound_.cend(),
                       [at](const auto &span) { return at >= span.first && at < span.second; });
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
    scanner.scanLocal(progress);
    // Each pass leaves out more records; a few passes cover archives stored in archives.
    for (int pass = 0; pass < 4 && scanner.leaveOutRecordsInData(); ++pass) {
        if (scanner.cancelledNow())
            return std::nullopt;
        scanner.restart();
        scanner.scanLocal(nullptr);
    }
    if (scanner.cancelledNow())
        return std::nullopt;
    // Reported once the matches are settled, so that no name is given that a later pass drops.
    for (const Entry &e : scanner.found.entries) {
        if (e.state != Entry::State::Damaged)
            entryFound(e);
    }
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

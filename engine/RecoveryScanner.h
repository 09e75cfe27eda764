#pragma once

#include "engine/RecoveryCheck.h"
#include "engine/RecoveryScan.h"
#include "engine/RecoverySource.h"

#include <QHash>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace RecoveryScan {

/// One scan over a damaged archive's bytes (RecoveryScan.cpp: the records; RecoveryLengths.cpp:
/// where data of doubtful length ends).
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

    void readCentral();

    // The archive's comment: from the end record outside every entry's data whose comment
    // ends the file, else the last one; never a comment that holds an end record's signature,
    // as readers would take that for the end.
    void readComment();

    // The entry whose local header is at `at`, or nothing when the bytes there are no header;
    // `nameLength` stands for a name length that was hit.
    std::optional<Entry> readLocal(std::uint64_t at,
                                   std::optional<std::size_t> nameLength = std::nullopt);

    // Where the scan goes on after `entry`.
    std::uint64_t evaluate(Entry &entry);

    void scanLocal(const std::function<void(int)> &progress);

    // Marks the records inside the data of entries that checked out (the directory of an
    // archive stored in an entry): nothing may be matched with them. True when a match used
    // one, so that the local scan must be done again.
    bool leaveOutRecordsInData();

    // Forgets what the local scan found, but not the records left out.
    void restart();

    // Central records no local header was found for. Where the record's offset still leads to
    // its name and data that check out, the entry comes back by the record alone (its local
    // header's signature or fields were hit). Others are reported, unless the record lies
    // inside an entry's data (a directory of an archive stored in an entry).
    void reportUnmatched();

    void byRecordAlone(Entry &entry);

    bool cancelledNow() const { return cancelled_ && cancelled_(); }

private:
    // The central record of a local header: by name, preferring the one whose offset points
    // here; failing that, the one whose offset points here when the local name is the record's
    // damaged (its length or a few of its bytes hit).
    const CentralRecord *match(Entry &entry);

    bool pointsAt(const CentralRecord &r, std::uint64_t headerAt) const;

    RecoveryCheck::Expect expectOf(const Entry &entry, std::uint32_t crc,
                                   std::optional<std::uint64_t> size) const;

    // A record starts here, or the file ends: the data before it ends here too.
    bool boundaryAt(std::uint64_t at) const;

    // A data descriptor at `at` for `length` bytes of data with `crc` (sizes of eight bytes when
    // `wide`): with its signature, or (unless `signedOnly`) without one. Returns its length, 0
    // when there is none.
    std::uint64_t descriptorAt(std::uint64_t at, std::uint64_t length, std::uint32_t crc, bool wide,
                               bool signedOnly) const;

    // Data of unknown length (sizes in a descriptor): inflated to its end, or ended by a
    // descriptor whose sizes and CRC agree with the data before it.
    bool unknownLength(Entry &entry, bool reasonSet);

    // Last resort for data whose sizes were hit: it ends where the next record starts, if the
    // CRC it should have agrees.
    bool untilNextRecord(Entry &entry);

    void keepPart(Entry &entry, std::uint64_t end);

    bool cutShortByHeader(const Entry &entry) const;

    std::uint64_t finish(Entry &entry);

    bool overlapsSound(std::uint64_t from, std::uint64_t to) const;

    bool insideSound(std::uint64_t at) const;

    const RecoverySource &source_;

    const unsigned char *d_;

    std::uint64_t size_;

    bool keepParts_;

    QByteArray password_;

    const std::function<bool()> &cancelled_;

    QMultiHash<QByteArray, std::size_t> byName_;

    std::uint64_t shift_ = 0;

    std::vector<std::uint64_t> ends_;

    // The data of entries that checked out, and of one cut short whose header's extent is
    // believed: nothing inside is a record of this archive.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sound_;
};

} // namespace RecoveryScan

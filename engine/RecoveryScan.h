#pragma once

#include "engine/ZipRecovery.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class RecoverySource;

// Finding entries in the bytes of a damaged archive.
namespace RecoveryScan {

/// A central-directory record found anywhere in the bytes.
struct CentralRecord
{
    std::uint64_t at = 0; ///< where the record starts in the run
    QByteArray name;
    QByteArray extra; ///< without its zip64 field
    QByteArray comment;
    std::uint16_t versionMadeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
    std::uint32_t disk = 0;
    bool used = false;
    bool inData = false; ///< lies inside an entry's data: a record of an archive stored there
};

/// An entry found by its local header, or by a central record alone.
struct Entry
{
    std::uint64_t headerAt = 0;
    std::uint64_t dataAt = 0;
    std::uint64_t length = 0;           ///< compressed bytes, when known
    std::uint64_t descriptorLength = 0; ///< bytes of a data descriptor after the data
    std::uint16_t versionNeeded = 20;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    QByteArray name;
    QByteArray localExtra; ///< without its zip64 field
    bool zip64 = false;    ///< the local header had a zip64 field: a descriptor's sizes are wide
    const CentralRecord *central = nullptr;

    enum class State { Sound, Unchecked, Damaged } state = State::Damaged;
    DamageReason reason = DamageReason::BadData;
    QByteArray part; ///< the readable part of a damaged entry, when asked for
    bool hasPart = false;
};

struct Found
{
    std::vector<CentralRecord> central;
    std::vector<Entry> entries;
    std::optional<QByteArray> comment; ///< from an end record whose comment fits the file
};

/// Scans every byte of `source`. Encrypted entries are checked with `password` when one is
/// given (and kept unchecked when that fails). `keepParts` fills the damaged entries' parts;
/// `progress` gets 0 to 100, `entryFound` each entry written back once the local headers are
/// matched; a cancel ends the scan early (returns nothing).
std::optional<Found> scan(const RecoverySource &source, bool keepParts, const QByteArray &password,
                          const std::function<bool()> &cancelled,
                          const std::function<void(int)> &progress,
                          const std::function<void(const Entry &)> &entryFound);

/// Reads the zip64 extended-information field of `extra` into the values marked wide (each
/// 0xFFFFFFFF in its fixed field), in the order of the format; false when it is missing or
/// too short. `stripped` receives `extra` without that field.
bool applyZip64(const QByteArray &extra, std::uint64_t *values[], int count, QByteArray *stripped);

} // namespace RecoveryScan

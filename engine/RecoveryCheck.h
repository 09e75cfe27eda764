#pragma once

#include "engine/ZipRecovery.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

// Checks of one entry's data against what its records say, for the recovery.
namespace RecoveryCheck {

/// What an entry's records say about it; a value not known is nullopt.
struct Expect
{
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::optional<std::uint64_t> size; ///< uncompressed
    std::uint16_t dosTime = 0;         ///< traditional encryption checks it with a descriptor
    QByteArray extra;                  ///< the local extra fields (AES keeps its method there)
    QByteArray password;               ///< for an encrypted entry; empty: it is not read
};

struct Result
{
    bool sound = false;
    DamageReason reason = DamageReason::BadData;
};

/// Checks `length` bytes of compressed data against `expect`: stored and deflated data here,
/// other methods through libzip on an archive of this one entry. With `part`, fills it with
/// what reads before the first error (for a damaged entry).
Result check(const unsigned char *data, std::uint64_t length, const Expect &expect,
             QByteArray *part = nullptr, const std::function<bool()> &cancelled = {});

/// Deflated data of unknown length: inflates from `data` (at most `available` bytes) to the end
/// of its stream.
struct Inflated
{
    bool ended = false;  ///< the stream's end was reached
    bool ranOut = false; ///< the bytes ended first
    std::uint64_t consumed = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};
Inflated inflateToEnd(const unsigned char *data, std::uint64_t available,
                      QByteArray *part = nullptr, const std::function<bool()> &cancelled = {});

/// CRC-32 of bytes, continuing `crc`.
std::uint32_t crc32Of(std::uint32_t crc, const unsigned char *data, std::uint64_t length);

} // namespace RecoveryCheck

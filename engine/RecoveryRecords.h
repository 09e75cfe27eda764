#pragma once

#include "engine/RecoveryScan.h"
#include "engine/ZipRecords.h"
#include "engine/ZipSignatures.h"

#include <cstdint>
#include <optional>
#include <vector>

class RecoverySource;

// The fields and signatures of ZIP records as the recovery reads them from damaged bytes.
namespace RecoveryRecords {

using ZipRecords::max32;
constexpr std::uint32_t sigLocal = ZipSignature::local;
constexpr std::uint32_t sigCentral = ZipSignature::central;
constexpr std::uint32_t sigDescriptor = ZipSignature::descriptor;
constexpr std::uint32_t sigEnd = ZipSignature::end;
constexpr std::uint32_t sigEnd64 = ZipSignature::end64;
constexpr std::uint64_t localFixed = 30;
constexpr std::uint64_t centralFixed = 46;
constexpr std::uint64_t endFixed = 22;
constexpr int maxVersion = 63; // the newest version of the format a header can ask for

std::uint16_t get16(const unsigned char *p);
std::uint32_t get32(const unsigned char *p);
std::uint64_t get64(const unsigned char *p);

/// Methods some writer uses; anything else in a header is taken for chance bytes.
bool knownMethod(std::uint16_t method);
/// A DOS date and time that can be (or both zero).
bool plausibleDosTime(std::uint16_t time, std::uint16_t date);
/// Extra fields follow each other to the end; zero padding after the last is allowed.
bool wellFormedExtra(const unsigned char *p, std::size_t length);
/// `length` bytes from `from` lie inside `size`, without overflow.
bool fits(std::uint64_t from, std::uint64_t length, std::uint64_t size);
/// A name of at least one byte without NUL.
bool plainName(const unsigned char *p, std::size_t length);
/// The first `signature` at or after `from` in the `size` bytes of `data`, or null.
const unsigned char *findSignature(const unsigned char *data, std::uint64_t size,
                                   std::uint64_t from, std::uint32_t signature);
/// A central record at `at`, when its fields hold together.
std::optional<RecoveryScan::CentralRecord> parseCentral(const RecoverySource &source,
                                                        std::uint64_t at);
/// Where end records start whose comment fits in the file.
std::vector<std::uint64_t> endRecords(const RecoverySource &source);

} // namespace RecoveryRecords

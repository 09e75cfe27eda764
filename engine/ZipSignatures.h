#pragma once

#include <cstdint>

/// The signatures that open each ZIP record, as little-endian 32-bit values.
namespace ZipSignature {
inline constexpr std::uint32_t local = 0x04034b50;
inline constexpr std::uint32_t central = 0x02014b50;
inline constexpr std::uint32_t descriptor = 0x08074b50;
inline constexpr std::uint32_t end = 0x06054b50;
inline constexpr std::uint32_t end64 = 0x06064b50;
inline constexpr std::uint32_t locator64 = 0x07064b50;
} // namespace ZipSignature

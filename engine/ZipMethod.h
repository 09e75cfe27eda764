#pragma once

#include <cstdint>

/// ZIP compression method numbers, as stored in an entry's headers.
namespace ZipMethod {
enum Code : std::uint16_t {
    Stored = 0,
    Shrunk = 1,
    Reduced1 = 2,
    Reduced2 = 3,
    Reduced3 = 4,
    Reduced4 = 5,
    Imploded = 6,
    Tokenized = 7,
    Deflated = 8,
    Bzip2 = 12,
    Lzma = 14,
    Zstd = 93,
    Xz = 95,
    WinZipAes = 99, ///< encrypted; the real method is in the WinZip AES extra field
};
} // namespace ZipMethod

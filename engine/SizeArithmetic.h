#pragma once

#include <cstdint>
#include <limits>

// Sizes and counts come from the archive and may be anything up to 2^64 - 1: sums saturate
// instead of wrapping, and a share of such a total never divides by zero or overflows.

/// a + b, or the largest value when the sum does not fit.
constexpr std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

/// `done` as a whole percentage of `total`, 0 to 100; 100 when the total is 0.
constexpr int percentOf(std::uint64_t done, std::uint64_t total)
{
    if (total == 0 || done >= total)
        return 100;
    // Near 2^64 the product would wrap; there total / 100 is large enough to divide by.
    if (done <= std::numeric_limits<std::uint64_t>::max() / 100)
        return int(done * 100 / total);
    return int(done / (total / 100));
}

/// A size as the 64-bit signed value the control's properties hold: larger ones saturate.
constexpr std::int64_t clampedSize(std::uint64_t size)
{
    return size > std::uint64_t(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : std::int64_t(size);
}

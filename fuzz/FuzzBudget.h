#pragma once

// How much work a fuzz input may cause when its entries are decoded. The directory's declared
// sizes are the input's own claim and may be anything up to 2^64 - 1: they must reach the run
// (the run has to cope with them), so the budget counts what an entry can really produce.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace FuzzBudget {

// Bytes a stored or deflated entry can give from its compressed bytes (deflate tops out near
// 1032 to 1); other methods are taken at their word.
inline std::uint64_t producible(int method, std::uint64_t declared, std::uint64_t compressed)
{
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    if (method == 0)
        return std::min(declared, compressed);
    if (method == 8)
        return std::min(declared, compressed > most / 1032 ? most : compressed * 1032 + 1);
    return declared;
}

inline std::uint64_t add(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

} // namespace FuzzBudget

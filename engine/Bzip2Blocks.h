#pragma once

#include "engine/ByteSource.h"
#include "engine/EntryReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

/// Where a 48-bit bzip2 magic starts: bits count from the top bit of the first byte.
struct Bzip2Mark
{
    static constexpr std::uint64_t none = UINT64_MAX;
    std::uint64_t bit = none;
    bool end = false; ///< the end-of-stream magic rather than a block's
};

/// The first block (0x314159265359) or end-of-stream (0x177245385090) magic that starts at or
/// after `fromBit` and lies wholly within the `size` bytes of `data`. Any bit position counts:
/// the magics are not byte-aligned, and a match may lie inside a block's coded data.
Bzip2Mark findBzip2Mark(const unsigned char *data, std::size_t size, std::uint64_t fromBit);

/// Makes a fresh source of the entry's stored bytes, from the first byte on.
using SourceOpener = std::function<std::unique_ptr<ByteSource>()>;
/// Makes the sequential reader of the whole entry.
using ReaderOpener = std::function<std::unique_ptr<EntryReader>()>;

/// Decodes bzip2 data of one or more streams by cutting it into runs of blocks, each made a
/// stream of its own and decoded by libbz2 on the shared pool, handed out in order. Output above
/// `sizeLimit` bytes, or any run or stream that fails its checks, hands the entry to the
/// `sequential` reader from the start (the bytes already handed out are skipped), so a false
/// magic inside coded data costs time, never wrong output.
std::unique_ptr<EntryReader> parallelBzip2Reader(SourceOpener open, ReaderOpener sequential,
                                                 std::uint64_t sizeLimit);

/// Threads of the pool that decodes the runs of every entry: the stored worker count, else every
/// core. The pool takes its size when first used.
unsigned bzip2PoolThreads();

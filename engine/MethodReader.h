#pragma once

#include "engine/ByteSource.h"
#include "engine/Bzip2Blocks.h"
#include "engine/EntryReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// True for the methods readMethod() decodes beyond the plain reader's stored and deflated:
/// bzip2 (12), LZMA (14), zstd (93) and xz (95).
bool isLibraryMethod(std::uint16_t method);
/// True for every method readMethod() decodes.
bool readsMethod(std::uint16_t method);

/// Decodes `method` from `source` block by block; the caller checks size and CRC. LZMA uses
/// `uncompressedSize` when its stream carries no end marker (general-purpose bit 1 clear).
std::unique_ptr<EntryReader> readMethod(std::uint16_t method, std::uint16_t flags,
                                        std::uint64_t uncompressedSize,
                                        std::unique_ptr<ByteSource> source, ReaderScratch &scratch);

/// A bzip2 entry of `uncompressedSize` bytes decoded on the shared pool, run by run; `open`
/// gives its stored bytes from the start, again if the entry must be read sequentially.
std::unique_ptr<EntryReader> readBzip2Parallel(SourceOpener open, std::uint64_t uncompressedSize,
                                               ReaderScratch &scratch);

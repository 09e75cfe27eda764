#pragma once

#include "engine/ByteSource.h"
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

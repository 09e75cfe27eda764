#pragma once

#include <cstdint>
#include <memory>

class EntryReader;
class ReaderScratch;
class VolumeSet;

/// Where an entry's compressed data lies and what its headers say about it: what our own
/// decoders (Deflate64 and the DOS-era methods) are made from.
struct EncodedData
{
    const VolumeSet &volumes;
    std::uint64_t offset;
    std::uint64_t compressedSize;
    std::uint64_t uncompressedSize;
    std::uint16_t method;
    std::uint16_t flags; ///< general purpose flags: Imploding keeps its window and trees there
    ReaderScratch &scratch;
};

/// True for the methods our own decoders read: no library has them.
bool hasOwnDecoder(std::uint16_t method);

/// The decoder for `data`'s method (one hasOwnDecoder() accepts).
std::unique_ptr<EntryReader> makeOwnDecoder(const EncodedData &data);

// Each decoder, in its own file.
std::unique_ptr<EntryReader> makeDeflate64Reader(const EncodedData &data);
std::unique_ptr<EntryReader> makeUnshrinkReader(const EncodedData &data);
std::unique_ptr<EntryReader> makeUnreduceReader(const EncodedData &data);
std::unique_ptr<EntryReader> makeExplodeReader(const EncodedData &data);

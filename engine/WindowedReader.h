#pragma once

#include "engine/CompressedInput.h"
#include "engine/EntryReader.h"

#include <cstddef>
#include <cstdint>

/// The frame of our own decoders (Deflate64 and the DOS-era methods, which no library reads):
/// compressed bits come from a CompressedInput, output goes into a block that keeps the last
/// `window` bytes before it for back references. The output is capped at the size the
/// directory declares, so hostile data can neither run long nor write past the buffer.
class WindowedReader : public EntryReader
{
public:
    int next(const unsigned char **data, std::size_t *length) final;

protected:
    WindowedReader(const VolumeSet &volumes, std::uint64_t offset, std::uint64_t compressedSize,
                   std::uint64_t uncompressedSize, std::size_t window, ReaderScratch &scratch);

    /// Decodes one step (a symbol, a header, a string) into the output. Returns 0 or a result
    /// code; calls finish() at the end of the data.
    virtual int step() = 0;

    /// The most one step may write.
    static constexpr std::size_t maxStep = std::size_t(1) << 17;

    void finish() { finished_ = true; }
    /// Bytes written so far, and bytes still to come by the declared size.
    std::uint64_t produced() const { return base_ + std::uint64_t(pos_ - window_); }
    std::uint64_t remaining() const { return declared_ - produced(); }

    void put(unsigned char byte) { buffer_[pos_++] = byte; }
    /// Copies `length` bytes from `distance` back (1 = the last byte). Bytes before the start
    /// of the output read as zero when `zeroBefore`, else such a distance is bad data.
    bool copy(std::size_t distance, std::size_t length, bool zeroBefore);

    CompressedInput in_;

private:
    std::uint64_t declared_;
    std::size_t window_;
    unsigned char *buffer_;
    std::size_t pos_;        // next byte to write
    std::uint64_t base_ = 0; // output bytes before buffer_[window_]
    bool finished_ = false;
};

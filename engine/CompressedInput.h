#pragma once

#include <cstddef>
#include <cstdint>

class ReaderScratch;
class VolumeSet;

/// An entry's compressed bytes as a stream of bits, least significant bit of each byte first
/// (the order of every ZIP method our own decoders read), fetched in large blocks across
/// volumes. Reading past the last byte yields zero bits and marks the stream as overrun, so a
/// decoder never reads outside the entry and finds out that its data ended early.
class CompressedInput
{
public:
    CompressedInput(const VolumeSet &volumes, std::uint64_t offset, std::uint64_t size,
                    ReaderScratch &scratch);

    /// The next `n` bits (n <= 25) without taking them.
    std::uint32_t peek(int n)
    {
        if (count_ < n)
            fill(n);
        return std::uint32_t(bits_ & ((std::uint64_t(1) << n) - 1));
    }
    /// Takes `n` bits already looked at with peek().
    void drop(int n)
    {
        bits_ >>= n;
        count_ -= n;
        if (count_ < phantom_)
            overrun_ = true;
    }
    /// Takes and returns the next `n` bits (n <= 25).
    std::uint32_t bits(int n)
    {
        const std::uint32_t v = peek(n);
        drop(n);
        return v;
    }
    /// Skips to the next byte boundary.
    void alignToByte() { drop(count_ % 8); }

    /// True once a bit past the end was taken, or a read of the archive failed.
    bool overrun() const { return overrun_; }

private:
    void fill(int n);

    const VolumeSet &volumes_;
    std::uint64_t offset_, left_;
    ReaderScratch &scratch_;
    const unsigned char *at_ = nullptr, *end_ = nullptr;
    std::uint64_t bits_ = 0;
    int count_ = 0;
    int phantom_ = 0; // zero bits added past the end, at the top of bits_
    bool overrun_ = false;
};

// Imploding (method 6): literals and back references coded with Shannon-Fano trees stored at
// the start of the data. Flag bit 1 picks the 8 KiB window (else 4 KiB), flag bit 2 a third
// tree for the literals (else they are stored as plain bytes). Our own decoder: no library
// reads it.

#include "engine/OwnDecoders.h"
#include "engine/ResultCodes.h"
#include "engine/WindowedReader.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

constexpr int maxBits = 16;

// A Shannon-Fano tree: the codes of each bit length form one run, numbered from the longest
// codes down, and are read first bit first.
class ShannonFano
{
public:
    /// Reads the tree's run-length coded bit lengths for `values` values; false when they do
    /// not describe exactly that many values or give more codes than fit.
    bool read(CompressedInput &in, int values)
    {
        std::array<unsigned char, 256> lengths{};
        const int bytes = int(in.bits(8)) + 1;
        int at = 0;
        for (int i = 0; i < bytes; ++i) {
            const unsigned b = in.bits(8);
            const int count = int(b >> 4) + 1;
            if (at + count > values)
                return false;
            std::fill_n(lengths.begin() + at, count, (unsigned char)((b & 15) + 1));
            at += count;
        }
        if (at != values || in.overrun())
            return false;
        // Sorted by length, shortest first, values of one length in their own order; the
        // codes are handed out from the end of that order.
        std::array<std::uint16_t, 256> order{};
        std::iota(order.begin(), order.begin() + values, std::uint16_t(0));
        std::stable_sort(order.begin(), order.begin() + values,
                         [&](std::uint16_t a, std::uint16_t b) { return lengths[a] < lengths[b]; });
        std::uint32_t code = 0, increment = 0;
        int lastLength = 0;
        count_.fill(0);
        for (int i = values - 1; i >= 0; --i) {
            const int len = lengths[order[i]];
            code += increment;
            if (code > 0xFFFF)
                return false; // more codes than fit
            if (len != lastLength) {
                lastLength = len;
                increment = 1u << (maxBits - len);
                first_[len] = code >> (maxBits - len);
            }
            symbol_[len][count_[len]++] = order[i];
        }
        return true;
    }

    /// The next value, or -1 for bits that name none.
    int decode(CompressedInput &in) const
    {
        std::uint32_t code = 0;
        for (int len = 1; len <= maxBits; ++len) {
            code = code << 1 | in.bits(1);
            if (count_[len] && code >= first_[len] && code - first_[len] < count_[len])
                return symbol_[len][code - first_[len]];
        }
        return -1;
    }

private:
    std::array<std::uint32_t, maxBits + 1> first_{};
    std::array<std::uint16_t, maxBits + 1> count_{};
    std::array<std::array<std::uint16_t, 256>, maxBits + 1> symbol_{};
};

class ExplodeReader : public WindowedReader
{
public:
    explicit ExplodeReader(const EncodedData &d)
        : WindowedReader(d.volumes, d.offset, d.compressedSize, d.uncompressedSize,
                         std::size_t(1) << 13, d.scratch),
          bigWindow_(d.flags & 0x02), literalTree_(d.flags & 0x04)
    {
    }

private:
    int step() override
    {
        if (remaining() == 0) {
            finish();
            return UnzipCode::Success;
        }
        if (!treesRead_) {
            treesRead_ = true;
            if (literalTree_ && !literals_.read(in_, 256))
                return in_.overrun() ? int(UnzipCode::UnexpectedEnd) : int(UnzipCode::BadCrc);
            if (!lengths_.read(in_, 64) || !distances_.read(in_, 64))
                return in_.overrun() ? int(UnzipCode::UnexpectedEnd) : int(UnzipCode::BadCrc);
            return UnzipCode::Success;
        }
        if (in_.bits(1)) {
            const int byte = literalTree_ ? literals_.decode(in_) : int(in_.bits(8));
            if (byte < 0)
                return UnzipCode::BadCrc;
            put((unsigned char)byte);
            return UnzipCode::Success;
        }
        const int lowBits = bigWindow_ ? 7 : 6;
        const std::uint32_t low = in_.bits(lowBits);
        const int high = distances_.decode(in_);
        const int code = lengths_.decode(in_);
        if (high < 0 || code < 0)
            return UnzipCode::BadCrc;
        std::size_t length = std::size_t(code) + (literalTree_ ? 3 : 2);
        if (code == 63)
            length += in_.bits(8);
        const std::size_t distance = (std::size_t(high) << lowBits | low) + 1;
        // Bytes before the start of the output are zeros.
        return copy(distance, length, true) ? int(UnzipCode::Success) : int(UnzipCode::BadCrc);
    }

    bool bigWindow_, literalTree_;
    bool treesRead_ = false;
    ShannonFano literals_, lengths_, distances_;
};

} // namespace

std::unique_ptr<EntryReader> makeExplodeReader(const EncodedData &data)
{
    return std::make_unique<ExplodeReader>(data);
}

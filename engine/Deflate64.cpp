// Deflate64 (method 9): Deflate with a 64 KiB window, length code 285 taking 16 extra bits and
// distance codes 30 and 31. Our own decoder because neither zlib nor libdeflate reads it.

#include "engine/OwnDecoders.h"
#include "engine/ResultCodes.h"
#include "engine/WindowedReader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int maxBits = 15;
constexpr int fastBits = 9;

// A canonical Huffman code as Deflate stores it, decoded through a table for the short codes
// and by counting for the long ones.
class Huffman
{
public:
    /// False for lengths that give more codes than fit (over-subscribed).
    bool build(const unsigned char *lengths, int n)
    {
        count_.fill(0);
        for (int s = 0; s < n; ++s)
            ++count_[lengths[s]];
        count_[0] = 0;
        int left = 1;
        for (int len = 1; len <= maxBits; ++len) {
            left = left * 2 - count_[len];
            if (left < 0)
                return false;
        }
        std::array<std::uint16_t, maxBits + 2> offset{};
        for (int len = 1; len <= maxBits; ++len)
            offset[len + 1] = std::uint16_t(offset[len] + count_[len]);
        for (int s = 0; s < n; ++s)
            if (lengths[s])
                symbol_[offset[lengths[s]]++] = std::uint16_t(s);
        // Short codes: every table slot whose low bits are the code (read first) names it.
        fast_.fill(-1);
        std::array<unsigned, maxBits + 1> next{};
        unsigned code = 0;
        for (int len = 1; len <= maxBits; ++len) {
            code = (code + count_[len - 1]) << 1;
            next[len] = code;
        }
        for (int s = 0; s < n; ++s) {
            const int len = lengths[s];
            if (len == 0 || len > fastBits)
                continue;
            unsigned reversed = 0;
            const unsigned c = next[len]++;
            for (int b = 0; b < len; ++b)
                reversed |= ((c >> b) & 1u) << (len - 1 - b);
            for (unsigned slot = reversed; slot < (1u << fastBits); slot += 1u << len)
                fast_[slot] = std::int32_t(s << 4 | len);
        }
        return true;
    }

    /// The next symbol, or -1 for a code the lengths do not define.
    int decode(CompressedInput &in) const
    {
        const std::uint32_t bits = in.peek(maxBits);
        const std::int32_t hit = fast_[bits & ((1u << fastBits) - 1)];
        if (hit >= 0) {
            in.drop(hit & 15);
            return hit >> 4;
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= maxBits; ++len) {
            code |= int((bits >> (len - 1)) & 1u);
            const int count = count_[len];
            if (code - first < count) {
                in.drop(len);
                return symbol_[index + code - first];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    std::array<std::uint16_t, maxBits + 1> count_{};
    std::array<std::uint16_t, 288> symbol_{};
    std::array<std::int32_t, 1 << fastBits> fast_{};
};

constexpr std::uint16_t lengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                          15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                          67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr std::uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
constexpr std::uint32_t distanceBase[32] = {1,    2,    3,    4,     5,     7,     9,     13,
                                            17,   25,   33,   49,    65,    97,    129,   193,
                                            257,  385,  513,  769,   1025,  1537,  2049,  3073,
                                            4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::uint8_t distanceExtra[32] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3, 4,
                                            4,  5,  5,  6,  6,  7,  7,  8,  8,  9, 9,
                                            10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr int codeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                     11, 4,  12, 3, 13, 2, 14, 1, 15};

class Deflate64Reader : public WindowedReader
{
public:
    explicit Deflate64Reader(const EncodedData &d)
        : WindowedReader(d.volumes, d.offset, d.compressedSize, d.uncompressedSize,
                         std::size_t(1) << 16, d.scratch)
    {
    }

private:
    enum State { Header, Stored, Codes };

    int step() override
    {
        switch (state_) {
        case Header:
            return header();
        case Stored: {
            const std::size_t n = std::min<std::size_t>(storedLeft_, 4096);
            for (std::size_t i = 0; i < n; ++i)
                put((unsigned char)in_.bits(8));
            storedLeft_ -= n;
            if (storedLeft_ == 0)
                endBlock();
            return UnzipCode::Success;
        }
        case Codes:
            return symbol();
        }
        return UnzipCode::BadCrc;
    }

    void endBlock()
    {
        state_ = Header;
        if (last_)
            finish();
    }

    int header()
    {
        last_ = in_.bits(1) != 0;
        switch (in_.bits(2)) {
        case 0: {
            in_.alignToByte();
            const std::uint32_t len = in_.bits(16);
            const std::uint32_t inverse = in_.bits(16);
            if ((len ^ 0xFFFFu) != inverse)
                return UnzipCode::BadCrc;
            storedLeft_ = len;
            state_ = Stored;
            if (len == 0)
                endBlock();
            return UnzipCode::Success;
        }
        case 1: {
            unsigned char lengths[320];
            std::memset(lengths, 8, 144);
            std::memset(lengths + 144, 9, 112);
            std::memset(lengths + 256, 7, 24);
            std::memset(lengths + 280, 8, 8);
            std::memset(lengths + 288, 5, 32);
            literals_.build(lengths, 288);
            distances_.build(lengths + 288, 32);
            state_ = Codes;
            return UnzipCode::Success;
        }
        case 2:
            return dynamicTables();
        default:
            return UnzipCode::BadCrc;
        }
    }

    int dynamicTables()
    {
        const int nlen = int(in_.bits(5)) + 257;
        const int ndist = int(in_.bits(5)) + 1;
        const int ncode = int(in_.bits(4)) + 4;
        if (nlen > 286)
            return UnzipCode::BadCrc;
        unsigned char lengths[320] = {};
        for (int i = 0; i < ncode; ++i)
            lengths[codeLengthOrder[i]] = (unsigned char)in_.bits(3);
        Huffman codeLengths;
        if (!codeLengths.build(lengths, 19))
            return UnzipCode::BadCrc;
        std::memset(lengths, 0, sizeof lengths);
        int at = 0;
        while (at < nlen + ndist) {
            const int sym = codeLengths.decode(in_);
            if (in_.overrun())
                return UnzipCode::UnexpectedEnd;
            if (sym < 0)
                return UnzipCode::BadCrc;
            if (sym < 16) {
                lengths[at++] = (unsigned char)sym;
                continue;
            }
            unsigned char value = 0;
            int repeat = 0;
            if (sym == 16) {
                if (at == 0)
                    return UnzipCode::BadCrc;
                value = lengths[at - 1];
                repeat = 3 + int(in_.bits(2));
            } else if (sym == 17) {
                repeat = 3 + int(in_.bits(3));
            } else {
                repeat = 11 + int(in_.bits(7));
            }
            if (at + repeat > nlen + ndist)
                return UnzipCode::BadCrc;
            std::memset(lengths + at, value, std::size_t(repeat));
            at += repeat;
        }
        if (lengths[256] == 0)
            return UnzipCode::BadCrc; // no end of block
        // The distance lengths follow the literal ones directly.
        unsigned char distanceLengths[32] = {};
        std::memcpy(distanceLengths, lengths + nlen, std::size_t(ndist));
        if (!literals_.build(lengths, nlen) || !distances_.build(distanceLengths, 32))
            return UnzipCode::BadCrc;
        state_ = Codes;
        return UnzipCode::Success;
    }

    int symbol()
    {
        const int sym = literals_.decode(in_);
        if (sym < 0)
            return in_.overrun() ? int(UnzipCode::UnexpectedEnd) : int(UnzipCode::BadCrc);
        if (sym < 256) {
            put((unsigned char)sym);
            return UnzipCode::Success;
        }
        if (sym == 256) {
            endBlock();
            return UnzipCode::Success;
        }
        if (sym > 285)
            return UnzipCode::BadCrc;
        const std::size_t length = lengthBase[sym - 257] + in_.bits(lengthExtra[sym - 257]);
        const int dsym = distances_.decode(in_);
        if (dsym < 0)
            return in_.overrun() ? int(UnzipCode::UnexpectedEnd) : int(UnzipCode::BadCrc);
        const std::size_t distance = distanceBase[dsym] + in_.bits(distanceExtra[dsym]);
        if (in_.overrun())
            return UnzipCode::UnexpectedEnd;
        return copy(distance, length, false) ? int(UnzipCode::Success) : int(UnzipCode::BadCrc);
    }

    State state_ = Header;
    bool last_ = false;
    std::size_t storedLeft_ = 0;
    Huffman literals_, distances_;
};

} // namespace

std::unique_ptr<EntryReader> makeDeflate64Reader(const EncodedData &data)
{
    return std::make_unique<Deflate64Reader>(data);
}

// Reducing (methods 2 to 5, compression factors 1 to 4): bytes coded against follower sets,
// the likeliest bytes to follow each byte, then expanded from runs: 144 (DLE) starts a back
// reference, with a distance of up to 4 KiB and a length whose width the factor sets. Our own
// decoder: no library reads it.

#include "engine/OwnDecoders.h"
#include "engine/ResultCodes.h"
#include "engine/WindowedReader.h"

#include <array>

namespace {

constexpr unsigned char dle = 144;

// Bits that hold any index into a follower set of `n` bytes, at least one.
int indexBits(int n)
{
    int bits = 1;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

class UnreduceReader : public WindowedReader
{
public:
    explicit UnreduceReader(const EncodedData &d)
        : WindowedReader(d.volumes, d.offset, d.compressedSize, d.uncompressedSize,
                         std::size_t(1) << 12, d.scratch),
          factor_(d.method - 1)
    {
    }

private:
    int step() override
    {
        if (remaining() == 0) {
            finish();
            return UnzipCode::Success;
        }
        if (!setsRead_) {
            // Stored last to first: the set of byte 255 comes first.
            for (int j = 255; j >= 0; --j) {
                size_[j] = (unsigned char)in_.bits(6);
                for (int i = 0; i < size_[j]; ++i)
                    followers_[j][i] = (unsigned char)in_.bits(8);
            }
            setsRead_ = true;
            return UnzipCode::Success;
        }
        int byte = nextByte();
        if (byte < 0)
            return UnzipCode::BadCrc;
        switch (state_) {
        case 0:
            if (byte == dle)
                state_ = 1;
            else
                put((unsigned char)byte);
            return UnzipCode::Success;
        case 1:
            if (byte == 0) {
                put(dle);
                state_ = 0;
                return UnzipCode::Success;
            }
            code_ = byte;
            length_ = byte & lengthMask();
            state_ = length_ == lengthMask() ? 2 : 3;
            return UnzipCode::Success;
        case 2:
            length_ += byte;
            state_ = 3;
            return UnzipCode::Success;
        default: {
            state_ = 0;
            const std::size_t distance = std::size_t((code_ >> (8 - factor_)) << 8) + byte + 1;
            // Bytes before the start of the output are zeros.
            return copy(distance, std::size_t(length_) + 3, true) ? int(UnzipCode::Success)
                                                                  : int(UnzipCode::BadCrc);
        }
        }
    }

    int lengthMask() const { return 0xFF >> factor_; }

    // The next byte of the run-coded stream: a byte of the follower set of the byte before it,
    // or one written out in full.
    int nextByte()
    {
        const int n = size_[last_];
        int byte;
        if (n == 0 || in_.bits(1) != 0) {
            byte = int(in_.bits(8));
        } else {
            const unsigned index = in_.bits(indexBits(n));
            if (index >= unsigned(n))
                return -1;
            byte = followers_[last_][index];
        }
        last_ = (unsigned char)byte;
        return byte;
    }

    int factor_;
    bool setsRead_ = false;
    std::array<unsigned char, 256> size_{};
    std::array<std::array<unsigned char, 64>, 256> followers_{};
    unsigned char last_ = 0;
    int state_ = 0;
    int code_ = 0;
    int length_ = 0;
};

} // namespace

std::unique_ptr<EntryReader> makeUnreduceReader(const EncodedData &data)
{
    return std::make_unique<UnreduceReader>(data);
}

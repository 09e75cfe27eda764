// Shrinking (method 1): LZW with codes of 9 to 13 bits whose size the compressor raises (code
// 256, then 1) and whose table it clears partly (256, then 2: every code that is no other
// code's prefix is freed, and freed codes are handed out again lowest first). Our own decoder:
// no library reads it.

#include "engine/OwnDecoders.h"
#include "engine/ResultCodes.h"
#include "engine/WindowedReader.h"

#include <array>

namespace {

constexpr int firstCodeSize = 9;
constexpr int lastCodeSize = 13;
constexpr unsigned control = 256;
constexpr unsigned codeCount = 1u << lastCodeSize;
constexpr std::uint16_t freeCode = 0xFFFF;

class UnshrinkReader : public WindowedReader
{
public:
    explicit UnshrinkReader(const EncodedData &d)
        : WindowedReader(d.volumes, d.offset, d.compressedSize, d.uncompressedSize, 0, d.scratch)
    {
        for (unsigned c = 0; c < codeCount; ++c) {
            prefix_[c] = c < control ? std::uint16_t(c) : freeCode;
            suffix_[c] = (unsigned char)c;
        }
        resetQueue();
    }

private:
    int step() override
    {
        if (remaining() == 0) {
            finish();
            return UnzipCode::Success;
        }
        unsigned code = in_.bits(codeSize_);
        while (code == control) {
            const unsigned what = in_.bits(codeSize_);
            if (in_.overrun())
                return UnzipCode::UnexpectedEnd;
            if (what == 1 && codeSize_ < lastCodeSize)
                ++codeSize_;
            else if (what == 2)
                partialClear();
            else
                return UnzipCode::BadCrc;
            code = in_.bits(codeSize_);
        }
        if (in_.overrun())
            return UnzipCode::UnexpectedEnd;
        if (first_) {
            if (code >= control)
                return UnzipCode::BadCrc; // the first code is a byte of its own
            first_ = false;
            put((unsigned char)code);
            previous_ = std::uint16_t(code);
            previousFirst_ = (unsigned char)code;
            return UnzipCode::Success;
        }
        // The code about to be assigned may be used before its string is complete (directly, or
        // as the prefix of a code whose prefix was freed): it is the previous string and that
        // string's first byte.
        if (queueAt_ < queueSize_) {
            prefix_[queue_[queueAt_]] = previous_;
            suffix_[queue_[queueAt_]] = previousFirst_;
        }
        // The string, from its last byte back to its first.
        std::size_t length = 0;
        unsigned c = code;
        while (c >= control) {
            if (prefix_[c] == freeCode || length >= codeCount)
                return UnzipCode::BadCrc; // freed, or a loop of prefixes
            stack_[length++] = suffix_[c];
            c = prefix_[c];
        }
        stack_[length++] = (unsigned char)c;
        if (length > remaining())
            return UnzipCode::BadCrc; // past the declared size
        for (std::size_t i = length; i > 0; --i)
            put(stack_[i - 1]);
        const unsigned char firstByte = stack_[length - 1];
        // The previous string and this one's first byte become the next code, if one is free.
        if (queueAt_ < queueSize_) {
            const std::uint16_t added = queue_[queueAt_++];
            prefix_[added] = previous_;
            suffix_[added] = firstByte;
            added_ = true;
        }
        previous_ = std::uint16_t(code);
        previousFirst_ = firstByte;
        return UnzipCode::Success;
    }

    void resetQueue()
    {
        queueSize_ = 0;
        for (unsigned c = control + 1; c < codeCount; ++c)
            queue_[queueSize_++] = std::uint16_t(c);
        queueAt_ = 0;
    }

    // Frees every code no other code has as its prefix; the freed ones are handed out again
    // from the lowest.
    void partialClear()
    {
        // Nothing added since the last clear: it would free the same codes again.
        if (!added_)
            return;
        added_ = false;
        std::array<bool, codeCount> isPrefix{};
        for (unsigned c = control + 1; c < codeCount; ++c)
            if (prefix_[c] != freeCode)
                isPrefix[prefix_[c]] = true;
        queueSize_ = 0;
        for (unsigned c = control + 1; c < codeCount; ++c) {
            if (!isPrefix[c]) {
                prefix_[c] = freeCode;
                queue_[queueSize_++] = std::uint16_t(c);
            }
        }
        queueAt_ = 0;
    }

    std::array<std::uint16_t, codeCount> prefix_;
    std::array<unsigned char, codeCount> suffix_;
    std::array<std::uint16_t, codeCount> queue_;
    std::size_t queueSize_ = 0, queueAt_ = 0;
    std::array<unsigned char, codeCount + 1> stack_;
    int codeSize_ = firstCodeSize;
    bool first_ = true;
    bool added_ = false; // a code was assigned since the table was last cleared
    std::uint16_t previous_ = 0;
    unsigned char previousFirst_ = 0;
};

} // namespace

std::unique_ptr<EntryReader> makeUnshrinkReader(const EncodedData &data)
{
    return std::make_unique<UnshrinkReader>(data);
}

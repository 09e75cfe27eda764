#include "engine/WindowedReader.h"

#include "engine/ResultCodes.h"

#include <algorithm>
#include <cstring>

WindowedReader::WindowedReader(const VolumeSet &volumes, std::uint64_t offset,
                               std::uint64_t compressedSize, std::uint64_t uncompressedSize,
                               std::size_t window, ReaderScratch &scratch)
    : in_(volumes, offset, compressedSize, scratch), declared_(uncompressedSize), window_(window),
      buffer_(scratch.output(window + ReaderScratch::blockSize + maxStep)), pos_(window)
{
}

bool WindowedReader::copy(std::size_t distance, std::size_t length, bool zeroBefore)
{
    // The window is the most any of the methods reaches back, and lies in the buffer.
    if (distance == 0 || distance > window_ || length > maxStep)
        return false;
    if (distance <= produced()) {
        // Byte by byte: source and target overlap when the distance is below the length.
        const unsigned char *from = buffer_ + pos_ - distance;
        unsigned char *to = buffer_ + pos_;
        for (std::size_t i = 0; i < length; ++i)
            to[i] = from[i];
        pos_ += length;
        return true;
    }
    if (!zeroBefore)
        return false;
    // Starts before the first byte: what precedes the output counts as zeros.
    for (std::size_t i = 0; i < length; ++i) {
        buffer_[pos_] = distance <= produced() ? buffer_[pos_ - distance] : 0;
        ++pos_;
    }
    return true;
}

int WindowedReader::next(const unsigned char **data, std::size_t *length)
{
    // Keep the last window of output in front of the next block.
    if (pos_ > window_) {
        const std::size_t keep = std::size_t(std::min<std::uint64_t>(produced(), window_));
        std::memmove(buffer_ + window_ - keep, buffer_ + pos_ - keep, keep);
        base_ = produced();
        pos_ = window_;
    }
    *data = buffer_ + window_;
    *length = 0;
    while (!finished_ && pos_ - window_ < ReaderScratch::blockSize) {
        if (const int rc = step())
            return rc;
        if (in_.overrun())
            return UnzipCode::UnexpectedEnd;
        if (produced() > declared_)
            return UnzipCode::BadCrc; // more than the directory promised
    }
    *length = pos_ - window_;
    return UnzipCode::Success;
}

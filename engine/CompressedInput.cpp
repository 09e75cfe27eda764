#include "engine/CompressedInput.h"

#include "engine/EntryReader.h"
#include "engine/SplitVolumes.h"

#include <algorithm>

CompressedInput::CompressedInput(const VolumeSet &volumes, std::uint64_t offset, std::uint64_t size,
                                 ReaderScratch &scratch)
    : volumes_(volumes), offset_(offset), left_(size), scratch_(scratch)
{
}

void CompressedInput::fill(int n)
{
    while (count_ < n) {
        if (at_ == end_ && left_ > 0 && !overrun_) {
            const std::size_t want =
                std::size_t(std::min<std::uint64_t>(left_, ReaderScratch::blockSize));
            unsigned char *in = scratch_.input();
            if (volumes_.read(in, want, offset_)) {
                offset_ += want;
                left_ -= want;
                at_ = in;
                end_ = in + want;
            } else {
                overrun_ = true; // the archive itself ends early
                left_ = 0;
            }
        }
        if (at_ < end_) {
            bits_ |= std::uint64_t(*at_++) << count_;
        } else {
            phantom_ += 8;
        }
        count_ += 8;
    }
}

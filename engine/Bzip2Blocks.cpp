#include "engine/Bzip2Blocks.h"

#include "engine/ResultCodes.h"
#include "engine/WorkerCount.h"

#include <QThreadPool>

#include <bzlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t blockMagic = 0x314159265359;
constexpr std::uint64_t endMagic = 0x177245385090;
// A run is handed to a worker once it holds this many coded bits: about one 900k block of
// text, several small blocks.
constexpr std::uint64_t runBits = std::uint64_t(1) << 20;
// Output a run may grow to per block before the entry goes the sequential way: real blocks stay
// near 900 KB, and runs in flight must not take the machine's memory on a crafted entry.
constexpr std::size_t outputPerBlock = std::size_t(4) << 20;
// Runs in flight per pool thread: one decoding, one waiting.
constexpr std::size_t runsPerThread = 2;

// For a byte value, bit s (low byte: block magic, high byte: end magic) says the value is the
// third byte of that magic when it starts s bits into a byte: that byte lies wholly inside it.
struct MagicTable
{
    std::uint16_t hits[256] = {};
    constexpr MagicTable()
    {
        for (unsigned s = 0; s < 8; ++s) {
            hits[(blockMagic >> (24 + s)) & 0xff] |= std::uint16_t(1u << s);
            hits[(endMagic >> (24 + s)) & 0xff] |= std::uint16_t(0x100u << s);
        }
    }
};
constexpr MagicTable magicTable;

/// `n` (at most 56) bits from bit `bit` on; bytes beyond `size` read as zero.
std::uint64_t bitsAt(const unsigned char *d, std::size_t size, std::uint64_t bit, unsigned n)
{
    const std::size_t at = std::size_t(bit / 8);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i)
        v = (v << 8) | (at + i < size ? d[at + i] : 0);
    return (v << (bit % 8)) >> (64 - n);
}

std::uint32_t combineCrc(std::uint32_t combined, std::uint32_t blockCrc)
{
    return ((combined << 1) | (combined >> 31)) ^ blockCrc;
}

class BitWriter
{
public:
    explicit BitWriter(std::vector<unsigned char> &out) : out_(out) {}
    void put(std::uint64_t value, unsigned n) // n at most 48
    {
        acc_ = (acc_ << n) | value;
        bits_ += n;
        while (bits_ >= 8) {
            bits_ -= 8;
            out_.push_back((unsigned char)(acc_ >> bits_));
        }
    }
    void pad()
    {
        if (bits_)
            put(0, 8 - bits_);
    }

private:
    std::vector<unsigned char> &out_;
    std::uint64_t acc_ = 0;
    unsigned bits_ = 0;
};

struct Block
{
    std::uint64_t start, end; // bits, from the block magic to the next magic
    std::uint32_t crc;
};

/// Blocks cut from the entry, made a stream of their own and decoded on a pool thread.
struct Run
{
    std::vector<unsigned char> in; // the bytes that hold the blocks
    std::vector<Block> blocks;     // bits counted from the start of `in`
    int level = 9;
    std::size_t limit = 0;
    std::atomic<bool> abandoned{false};

    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    bool ok = false;
    std::vector<unsigned char> out;
};

// "BZh", the level, the blocks moved to follow each other from the first byte on, and the end
// marker with the CRC the format combines from the blocks' own CRCs.
std::vector<unsigned char> runStream(const Run &run)
{
    std::vector<unsigned char> stream{'B', 'Z', 'h', (unsigned char)('0' + run.level)};
    std::uint64_t bits = 0;
    for (const Block &b : run.blocks)
        bits += b.end - b.start;
    stream.reserve(stream.size() + bits / 8 + 16);
    BitWriter w(stream);
    std::uint32_t combined = 0;
    for (const Block &b : run.blocks) {
        for (std::uint64_t p = b.start; p < b.end;) {
            const unsigned n = unsigned(std::min<std::uint64_t>(32, b.end - p));
            w.put(bitsAt(run.in.data(), run.in.size(), p, n), n);
            p += n;
        }
        combined = combineCrc(combined, b.crc);
    }
    w.put(endMagic, 48);
    w.put(combined, 32);
    w.pad();
    return stream;
}

// libbz2 checks every block's CRC and the combined one.
bool decodeStream(Run &run, std::vector<unsigned char> &stream)
{
    bz_stream bz{};
    if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK)
        return false;
    bz.next_in = reinterpret_cast<char *>(stream.data());
    bz.avail_in = unsigned(stream.size());
    std::vector<unsigned char> &out = run.out;
    // A block holds up to level x 100 000 bytes before its runs of equal bytes are expanded.
    out.resize(std::min(run.limit, run.blocks.size() * std::size_t(run.level) * 100000 + 4096));
    std::size_t produced = 0;
    bool ok = false;
    while (!run.abandoned.load(std::memory_order_relaxed)) {
        if (produced == out.size()) {
            if (out.size() >= run.limit)
                break;
            out.resize(std::min(run.limit, out.size() * 2));
        }
        const unsigned room = unsigned(std::min<std::size_t>(out.size() - produced, UINT_MAX));
        bz.next_out = reinterpret_cast<char *>(out.data() + produced);
        bz.avail_out = room;
        const int rc = BZ2_bzDecompress(&bz);
        produced += room - bz.avail_out;
        if (rc == BZ_STREAM_END) {
            ok = bz.avail_in == 0;
            break;
        }
        if (rc != BZ_OK || (bz.avail_in == 0 && bz.avail_out > 0))
            break;
    }
    BZ2_bzDecompressEnd(&bz);
    out.resize(produced);
    return ok;
}

void decodeRun(Run &run)
{
    bool ok = false;
    if (!run.abandoned.load()) {
        std::vector<unsigned char> stream = runStream(run);
        std::vector<unsigned char>().swap(run.in);
        ok = decodeStream(run, stream);
    }
    std::lock_guard lock(run.mutex);
    run.ok = ok;
    run.done = true;
    run.doneChanged.notify_all();
}

QThreadPool &runPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(int(bzip2PoolThreads()));
        return true;
    }();
    (void)sized;
    return pool;
}

class ParallelBzip2Reader : public EntryReader
{
public:
    ParallelBzip2Reader(SourceOpener open, ReaderOpener sequential, std::uint64_t sizeLimit)
        : sequential_(std::move(sequential)), source_(open()),
          limit_(std::size_t(std::min<std::uint64_t>(sizeLimit, SIZE_MAX - 1)) + 1),
          window_(runsPerThread * bzip2PoolThreads())
    {
    }
    ~ParallelBzip2Reader() override { abandon(); }

    int next(const unsigned char **data, std::size_t *length) override
    {
        *data = nullptr;
        *length = 0;
        if (fallback_)
            return nextSequential(data, length);
        for (;;) {
            if (current_ && handed_ < current_->out.size()) {
                const std::size_t n =
                    std::min(current_->out.size() - handed_, ReaderScratch::blockSize);
                *data = current_->out.data() + handed_;
                *length = n;
                handed_ += n;
                emitted_ += n;
                return UnzipCode::Success;
            }
            current_.reset();
            while (!parsed_ && inFlight_.size() < window_) {
                const int rc = advance();
                if (rc == needSequential)
                    return startSequential(data, length);
                if (rc)
                    return rc;
            }
            if (inFlight_.empty()) {
                if (!finished_) {
                    finished_ = true;
                    return source_->finish();
                }
                return UnzipCode::Success;
            }
            current_ = std::move(inFlight_.front());
            inFlight_.pop_front();
            handed_ = 0;
            {
                std::unique_lock lock(current_->mutex);
                current_->doneChanged.wait(lock, [&] { return current_->done; });
            }
            if (!current_->ok)
                return startSequential(data, length);
        }
    }

private:
    static constexpr int needSequential = -1;

    // Reads and cuts until one run is on its way or the data is all cut. Returns 0, a result
    // code of the source, or needSequential.
    int advance()
    {
        for (;;) {
            if (atHeader_) {
                const int rc = readHeader();
                if (rc || parsed_ || atHeader_)
                    return rc;
                continue;
            }
            const std::uint64_t baseBit = base_ * 8;
            const Bzip2Mark m = findBzip2Mark(buf_.data(), buf_.size(), scanned_ - baseBit);
            if (m.bit == Bzip2Mark::none) {
                if (eof_)
                    return needSequential; // the stream stops short
                scanned_ = std::max(scanned_, (base_ + buf_.size()) * 8 -
                                                  std::min<std::uint64_t>(47, buf_.size() * 8));
                if (const int rc = readMore())
                    return rc;
                continue;
            }
            const std::uint64_t p = baseBit + m.bit;
            if (inBlock_) {
                pending_.push_back({blockStart_, p, blockCrc_});
                pendingLevel_ = std::max(pendingLevel_, level_);
                pendingBits_ += p - blockStart_;
                streamCrc_ = combineCrc(streamCrc_, blockCrc_);
                inBlock_ = false;
            } else if (p != streamStart_) {
                return needSequential; // bits between the header and the first magic
            }
            if (const int rc = need(p + 80))
                return rc;
            const std::uint32_t crc =
                std::uint32_t(bitsAt(buf_.data(), buf_.size(), p + 48 - base_ * 8, 32));
            if (m.end) {
                if (crc != streamCrc_)
                    return needSequential;
                atHeader_ = true;
                scanned_ = (p + 80 + 7) / 8 * 8;
            } else {
                inBlock_ = true;
                blockStart_ = p;
                blockCrc_ = crc;
                scanned_ = p + 48;
            }
            if (pendingBits_ >= runBits) {
                submit();
                return UnzipCode::Success;
            }
        }
    }

    // At a byte where a stream may start: "BZh" and a level, or the end of the data (bytes after
    // the last stream that start no other one are left alone, as the sequential reader does).
    int readHeader()
    {
        const std::uint64_t at = scanned_ / 8;
        if (const int rc = need(scanned_ + 32); rc && rc != needSequential)
            return rc;
        const std::size_t left = std::size_t(base_ + buf_.size() - at);
        const unsigned char *h = buf_.data() + (at - base_);
        if (left >= 4 && h[0] == 'B' && h[1] == 'Z' && h[2] == 'h' && h[3] >= '1' && h[3] <= '9') {
            level_ = h[3] - '0';
            scanned_ += 32;
            streamStart_ = scanned_;
            atHeader_ = false;
            streamCrc_ = 0;
            anyStream_ = true;
            return UnzipCode::Success;
        }
        if (!anyStream_ || (left > 0 && h[0] == 'B'))
            return needSequential;
        if (!pending_.empty())
            submit();
        parsed_ = true;
        return UnzipCode::Success;
    }

    // Reads until the buffer holds the bits up to `bitEnd`; needSequential when the data ends.
    int need(std::uint64_t bitEnd)
    {
        while ((base_ + buf_.size()) * 8 < bitEnd) {
            if (eof_)
                return needSequential;
            if (const int rc = readMore())
                return rc;
        }
        return UnzipCode::Success;
    }

    int readMore()
    {
        const unsigned char *p = nullptr;
        std::size_t n = 0;
        if (const int rc = source_->next(&p, &n))
            return rc;
        if (n == 0) {
            eof_ = true;
            return UnzipCode::Success;
        }
        // Bytes before the first block still wanted are dropped now and then.
        std::uint64_t keep = inBlock_ ? blockStart_ : scanned_;
        if (!pending_.empty())
            keep = std::min(keep, pending_.front().start);
        const std::size_t drop = std::size_t(keep / 8 - base_);
        if (drop >= ReaderScratch::blockSize && drop * 2 >= buf_.size()) {
            buf_.erase(buf_.begin(), buf_.begin() + std::ptrdiff_t(drop));
            base_ += drop;
        }
        buf_.insert(buf_.end(), p, p + n);
        return UnzipCode::Success;
    }

    void submit()
    {
        auto run = std::make_shared<Run>();
        const std::uint64_t first = pending_.front().start / 8;
        const std::uint64_t last = (pending_.back().end + 7) / 8;
        run->in.assign(buf_.begin() + std::ptrdiff_t(first - base_),
                       buf_.begin() + std::ptrdiff_t(last - base_));
        for (const Block &b : pending_)
            run->blocks.push_back({b.start - first * 8, b.end - first * 8, b.crc});
        run->level = pendingLevel_;
        pendingLevel_ = 1;
        run->limit = std::min(limit_, outputPerBlock * pending_.size());
        pending_.clear();
        pendingBits_ = 0;
        runPool().start([run] { decodeRun(*run); });
        inFlight_.push_back(std::move(run));
    }

    void abandon()
    {
        for (auto &run : inFlight_)
            run->abandoned = true;
        inFlight_.clear();
        current_.reset();
    }

    // The whole entry again, sequentially, from the first byte; what was handed out is skipped.
    int startSequential(const unsigned char **data, std::size_t *length)
    {
        abandon();
        std::vector<unsigned char>().swap(buf_);
        pending_.clear();
        source_.reset();
        fallback_ = true;
        skip_ = emitted_;
        sequentialReader_ = sequential_();
        return nextSequential(data, length);
    }

    int nextSequential(const unsigned char **data, std::size_t *length)
    {
        for (;;) {
            if (const int rc = sequentialReader_->next(data, length))
                return rc;
            if (skip_ == 0)
                return UnzipCode::Success;
            if (*length == 0)
                return UnzipCode::BadCrc; // shorter than what the runs gave
            const std::size_t take = std::size_t(std::min<std::uint64_t>(skip_, *length));
            skip_ -= take;
            if (take < *length) {
                *data += take;
                *length -= take;
                return UnzipCode::Success;
            }
        }
    }

    ReaderOpener sequential_;
    std::unique_ptr<ByteSource> source_;
    const std::size_t limit_;
    const std::size_t window_;

    std::vector<unsigned char> buf_; // stored bytes from byte base_ on
    std::uint64_t base_ = 0;
    bool eof_ = false;

    // Cutting: the bit where the next magic is looked for (a header's byte between streams).
    std::uint64_t scanned_ = 0;
    bool atHeader_ = true;
    bool anyStream_ = false;
    std::uint64_t streamStart_ = 0; // where the first magic after the header must be
    int level_ = 9;
    bool inBlock_ = false;
    std::uint64_t blockStart_ = 0;
    std::uint32_t blockCrc_ = 0;
    std::uint32_t streamCrc_ = 0;
    std::vector<Block> pending_;
    std::uint64_t pendingBits_ = 0;
    int pendingLevel_ = 1; // a run may hold blocks of streams of several levels
    bool parsed_ = false;
    bool finished_ = false;

    std::deque<std::shared_ptr<Run>> inFlight_;
    std::shared_ptr<Run> current_;
    std::size_t handed_ = 0;
    std::uint64_t emitted_ = 0;

    bool fallback_ = false;
    std::uint64_t skip_ = 0;
    std::unique_ptr<EntryReader> sequentialReader_;
};

} // namespace

Bzip2Mark findBzip2Mark(const unsigned char *data, std::size_t size, std::uint64_t fromBit)
{
    if (size < 6)
        return {};
    const std::uint64_t lastBit = std::uint64_t(size) * 8 - 48;
    for (std::size_t j = std::size_t(fromBit / 8); j + 2 < size; ++j) {
        const unsigned hits = magicTable.hits[data[j + 2]];
        if (!hits)
            continue;
        for (unsigned s = 0; s < 8; ++s) {
            if (!((hits >> s) & 0x101u))
                continue;
            const std::uint64_t p = std::uint64_t(j) * 8 + s;
            if (p > lastBit)
                return {};
            if (p < fromBit)
                continue;
            const std::uint64_t v = bitsAt(data, size, p, 48);
            if (v == blockMagic)
                return {p, false};
            if (v == endMagic)
                return {p, true};
        }
    }
    return {};
}

std::unique_ptr<EntryReader> parallelBzip2Reader(SourceOpener open, ReaderOpener sequential,
                                                 std::uint64_t sizeLimit)
{
    return std::make_unique<ParallelBzip2Reader>(std::move(open), std::move(sequential), sizeLimit);
}

unsigned bzip2PoolThreads()
{
    // Decoding is bound by the processor, as compression is: every core, or the stored choice.
    return unsigned(WorkerCount::resolve(WorkerCount::Kind::Compression, 0));
}

#include "engine/ZipDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t pieceSize = 4u << 20; // larger files are cut into pieces of this size
constexpr std::uint64_t window = 32u << 10;   // deflate's history: each piece starts with it
constexpr std::uint64_t storedBlockMax = 65535;

struct Unit
{
    std::size_t file;
    std::uint64_t offset;
    std::uint64_t length;
    bool last;
};

struct Packed
{
    bool ok = true;
    int errnoValue = 0;
    std::uint32_t crc = 0;
    std::uint64_t rawLength = 0;
    std::vector<unsigned char> data;
};

bool readAll(int fd, unsigned char *to, std::uint64_t length, std::uint64_t offset)
{
    while (length > 0) {
        const ssize_t n = ::pread(fd, to, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // the file became shorter while we read it
            return false;
        }
        to += n;
        length -= std::uint64_t(n);
        offset += std::uint64_t(n);
    }
    return true;
}

// Deflate's stored blocks: what incompressible data costs least as, 5 bytes per 64 KiB.
void appendStored(std::vector<unsigned char> &out, const unsigned char *data, std::uint64_t length,
                  bool final)
{
    out.clear();
    do {
        const std::uint64_t n = std::min(length, storedBlockMax);
        const bool lastBlock = final && n == length;
        out.push_back(lastBlock ? 1 : 0);
        out.push_back(std::uint8_t(n & 0xff));
        out.push_back(std::uint8_t(n >> 8));
        out.push_back(std::uint8_t(~n & 0xff));
        out.push_back(std::uint8_t((~n >> 8) & 0xff));
        out.insert(out.end(), data, data + n);
        data += n;
        length -= n;
    } while (length > 0);
}

// Turns a complete raw deflate stream of `length` bytes into the middle of a longer one: the
// final flag of its last block is cleared and an empty stored block brings its end to a byte,
// as a sync flush would. zlib's inflate, stopping at each block boundary, tells where the last
// block begins and the bit where the stream ends. False (data unchanged in length) when the
// stream does not read back as one.
bool continueAfter(std::vector<unsigned char> &data, std::size_t length)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (length == 0 || inflateInit2(&stream, -15) != Z_OK)
        return false;
    unsigned char sink[1 << 15];
    stream.next_in = data.data();
    stream.avail_in = uInt(length);
    std::uint64_t lastBlock = 0; // bit of the final flag; the first block starts at bit 0
    std::uint64_t end = 0;       // the bit after the final block's end code
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = sink;
        stream.avail_out = sizeof sink;
        status = inflate(&stream, Z_BLOCK);
        // At a block boundary; inflate may hold some bits after it already (the low six bits
        // count them). 64: the block just ended was the final one.
        if (status == Z_OK && (stream.data_type & 128)) {
            const std::uint64_t at =
                std::uint64_t(stream.next_in - data.data()) * 8 - (stream.data_type & 0x3f);
            (stream.data_type & 64 ? end : lastBlock) = at;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || stream.avail_in != 0 || end <= (length - 1) * 8)
        return false;
    const unsigned unused = unsigned(length * 8 - end); // padding bits of the last byte
    data[std::size_t(lastBlock / 8)] &= std::uint8_t(~(1u << (lastBlock % 8)));
    data.resize(length);
    if (unused > 0)
        data.back() &= std::uint8_t((1u << (8 - unused)) - 1); // padding is the new header
    if (unused < 3)
        data.push_back(0); // the stored block's three header bits, then padding
    for (const unsigned char byte : {0x00, 0x00, 0xff, 0xff})
        data.push_back(byte);
    return true;
}

// The levels of the options (0 to 10) in libdeflate's (0 to 12). Up to 6 they are zlib's, so
// level 6 packs as `zip -6` does; Normal (7, the default) and above use libdeflate's
// near-optimal parser, which the workers can afford and which packs tighter than other
// archivers' defaults.
int libdeflateLevel(int level)
{
    constexpr int levels[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 11, 12};
    return levels[std::clamp(level, 0, 10)];
}

class Compressor
{
public:
    explicit Compressor(int level)
        : libdeflateLevel_(libdeflateLevel(level)), zlibLevel_(std::min(level, 9))
    {
    }
    ~Compressor()
    {
        if (whole_)
            libdeflate_free_compressor(whole_);
        if (streamReady_)
            deflateEnd(&stream_);
    }

    // A whole file: the fastest one-shot deflate.
    void packWhole(const unsigned char *in, std::uint64_t length, Packed &out)
    {
        if (!whole_)
            whole_ = libdeflate_alloc_compressor(libdeflateLevel_);
        out.data.resize(libdeflate_deflate_compress_bound(whole_, size_t(length)));
        const size_t n = whole_ ? libdeflate_deflate_compress(whole_, in, size_t(length),
                                                              out.data.data(), out.data.size())
                                : 0;
        if (n == 0 || n >= length)
            appendStored(out.data, in, length, true);
        else
            out.data.resize(n);
    }

    // A piece of a large file, ending byte-aligned so the next piece carries straight on, or
    // with the final block. libdeflate packs it on its own, tighter and faster than zlib even
    // without the window before it; zlib, primed with that window, when the piece does not
    // chain.
    void packPiece(const unsigned char *history, std::uint64_t historyLength,
                   const unsigned char *in, std::uint64_t length, bool last, Packed &out)
    {
        if (!whole_)
            whole_ = libdeflate_alloc_compressor(libdeflateLevel_);
        if (whole_) {
            out.data.resize(libdeflate_deflate_compress_bound(whole_, size_t(length)) + 8);
            const size_t n = libdeflate_deflate_compress(whole_, in, size_t(length),
                                                         out.data.data(), out.data.size());
            if (n == 0 || n + 6 >= length) {
                appendStored(out.data, in, length, last);
                return;
            }
            if (last) {
                out.data.resize(n);
                return;
            }
            if (continueAfter(out.data, n))
                return;
        }
        packPieceWithZlib(history, historyLength, in, length, last, out);
    }

private:
    void packPieceWithZlib(const unsigned char *history, std::uint64_t historyLength,
                           const unsigned char *in, std::uint64_t length, bool last, Packed &out)
    {
        if (!streamReady_) {
            std::memset(&stream_, 0, sizeof stream_);
            if (deflateInit2(&stream_, zlibLevel_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
                Z_OK) {
                appendStored(out.data, in, length, last);
                return;
            }
            streamReady_ = true;
        } else {
            deflateReset(&stream_);
        }
        if (historyLength > 0)
            deflateSetDictionary(&stream_, history, uInt(historyLength));
        out.data.resize(deflateBound(&stream_, uLong(length)) + 16);
        stream_.next_in = const_cast<unsigned char *>(in);
        stream_.avail_in = uInt(length);
        stream_.next_out = out.data.data();
        stream_.avail_out = uInt(out.data.size());
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        int status = deflate(&stream_, flush);
        while (status == Z_OK && (stream_.avail_out == 0 || stream_.avail_in > 0) &&
               flush == Z_FINISH) {
            const size_t used = out.data.size() - stream_.avail_out;
            out.data.resize(out.data.size() * 2);
            stream_.next_out = out.data.data() + used;
            stream_.avail_out = uInt(out.data.size() - used);
            status = deflate(&stream_, flush);
        }
        const size_t produced = out.data.size() - stream_.avail_out;
        const bool done = last ? status == Z_STREAM_END : (status == Z_OK && stream_.avail_in == 0);
        if (!done || produced >= length)
            appendStored(out.data, in, length, last);
        else
            out.data.resize(produced);
    }

    int libdeflateLevel_;
    int zlibLevel_;
    libdeflate_compressor *whole_ = nullptr;
    z_stream stream_;
    bool streamReady_ = false;
};

} // namespace

struct ZipDeflate::State
{
    std::vector<Input> inputs;
    std::vector<Unit> units;
    std::vector<std::size_t> firstUnit; // per file, and one past the end
    int level;
    int workerCount;
    std::function<bool()> cancelled;
    std::uint64_t budget;

    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable unitDone;
    std::vector<std::optional<Packed>> results;
    std::vector<char> charged;
    std::size_t nextUnit = 0;
    std::size_t consumerUnit = 0;
    std::uint64_t inFlight = 0;
    bool stopping = false;
    std::vector<std::thread> workers;

    State(std::vector<Input> in, int lvl, int count, std::function<bool()> c)
        : inputs(std::move(in)), level(lvl), workerCount(std::max(1, count)),
          cancelled(std::move(c))
    {
        budget = std::uint64_t(16 + 8 * workerCount) << 20;
        for (std::size_t f = 0; f < inputs.size(); ++f) {
            firstUnit.push_back(units.size());
            const std::uint64_t size = inputs[f].size;
            if (size <= pieceSize) {
                units.push_back({f, 0, size, true});
                continue;
            }
            for (std::uint64_t at = 0; at < size; at += pieceSize) {
                const std::uint64_t n = std::min(pieceSize, size - at);
                units.push_back({f, at, n, at + n == size});
            }
        }
        firstUnit.push_back(units.size());
        results.resize(units.size());
        charged.assign(units.size(), 0);
    }

    // Caller holds the mutex.
    void release(std::size_t u)
    {
        if (charged[u]) {
            inFlight -= units[u].length;
            charged[u] = 0;
        }
        results[u].reset();
    }

    void work()
    {
        Compressor compressor(level);
        std::vector<unsigned char> buffer;
        for (;;) {
            std::size_t u;
            {
                std::unique_lock lock(mutex);
                workReady.wait(lock, [&] {
                    return stopping || nextUnit >= units.size() || nextUnit <= consumerUnit ||
                           inFlight + units[nextUnit].length <= budget;
                });
                if (stopping || nextUnit >= units.size())
                    return;
                u = nextUnit++;
                inFlight += units[u].length;
                charged[u] = 1;
            }
            Packed packed = pack(units[u], compressor, buffer);
            std::lock_guard lock(mutex);
            if (u < consumerUnit) {
                release(u); // libzip has moved past this file
            } else {
                results[u] = std::move(packed);
                unitDone.notify_all();
            }
        }
    }

    Packed pack(const Unit &unit, Compressor &compressor, std::vector<unsigned char> &buffer)
    {
        Packed out;
        out.rawLength = unit.length;
        const int fd = ::open(inputs[unit.file].path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            out.ok = false;
            out.errnoValue = errno;
            return out;
        }
        const std::uint64_t history = std::min(window, unit.offset);
        buffer.resize(size_t(history + unit.length));
        const bool read = readAll(fd, buffer.data(), history + unit.length, unit.offset - history);
        out.errnoValue = errno;
        ::close(fd);
        if (!read) {
            out.ok = false;
            return out;
        }
        const unsigned char *data = buffer.data() + history;
        out.crc = libdeflate_crc32(0, data, size_t(unit.length));
        if (unit.offset == 0 && unit.last)
            compressor.packWhole(data, unit.length, out);
        else
            compressor.packPiece(buffer.data(), history, data, unit.length, unit.last, out);
        return out;
    }
};

namespace {

// One file's data as libzip reads it.
struct FileSource
{
    ZipDeflate::State *state;
    ZipDeflate *owner;
    std::size_t file;
    std::size_t current = 0;
    std::size_t position = 0; // in the current unit's data
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t rawDone = 0;
    bool finished = false;
    int lastPercent = -1;
    zip_error_t error;
};

} // namespace

namespace {
zip_int64_t fileSourceCallback(void *userdata, void *data, zip_uint64_t length,
                               zip_source_cmd_t cmd);
}

ZipDeflate::ZipDeflate(std::vector<Input> inputs, int level, int workers,
                       std::function<bool()> cancelled)
    : d(std::make_unique<State>(std::move(inputs), level, workers, std::move(cancelled)))
{
}

ZipDeflate::~ZipDeflate()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->workReady.notify_all();
    for (std::thread &worker : d->workers)
        worker.join();
}

void ZipDeflate::start()
{
    const int count = int(std::min<std::size_t>(std::size_t(d->workerCount), d->units.size()));
    for (int i = 0; i < count; ++i)
        d->workers.emplace_back([this] { d->work(); });
}

zip_source_t *ZipDeflate::source(std::size_t index, zip_error_t *error)
{
    auto *src = new FileSource{d.get(), this, index, 0, 0, 0, 0, 0, false, -1, {}};
    zip_error_init(&src->error);
    zip_source_t *made = zip_source_function_create(fileSourceCallback, src, error);
    if (!made) {
        zip_error_fini(&src->error);
        delete src;
    }
    return made;
}

namespace {

zip_int64_t openFile(FileSource &src)
{
    ZipDeflate::State &s = *src.state;
    std::lock_guard lock(s.mutex);
    const std::size_t first = s.firstUnit[src.file];
    // Whatever lies before this file will not be read any more.
    for (std::size_t u = s.consumerUnit; u < first; ++u)
        s.release(u);
    s.consumerUnit = std::max(s.consumerUnit, first);
    s.nextUnit = std::max(s.nextUnit, s.consumerUnit);
    src.current = first;
    src.position = 0;
    src.crc = 0;
    src.packedSize = 0;
    src.rawDone = 0;
    src.finished = false;
    s.workReady.notify_all();
    return 0;
}

zip_int64_t readFile(FileSource &src, unsigned char *to, zip_uint64_t length)
{
    ZipDeflate::State &s = *src.state;
    const std::size_t end = s.firstUnit[src.file + 1];
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (src.current >= end) {
            src.finished = true;
            return 0;
        }
        while (!s.results[src.current]) {
            if (s.cancelled && s.cancelled()) {
                zip_error_set(&src.error, ZIP_ER_CANCELLED, 0);
                return -1;
            }
            s.unitDone.wait_for(lock, std::chrono::milliseconds(100));
        }
        Packed &packed = *s.results[src.current];
        if (!packed.ok) {
            zip_error_set(&src.error, ZIP_ER_READ, packed.errnoValue);
            return -1;
        }
        if (src.position < packed.data.size()) {
            const size_t n =
                size_t(std::min<zip_uint64_t>(length, packed.data.size() - src.position));
            std::memcpy(to, packed.data.data() + src.position, n);
            src.position += n;
            src.packedSize += n;
            return zip_int64_t(n);
        }
        src.crc =
            src.current == s.firstUnit[src.file]
                ? packed.crc
                : std::uint32_t(crc32_combine(src.crc, packed.crc, z_off_t(packed.rawLength)));
        src.rawDone += packed.rawLength;
        s.release(src.current);
        s.consumerUnit = ++src.current;
        src.position = 0;
        s.workReady.notify_all();
        const std::uint64_t size = s.inputs[src.file].size;
        const int percent = size ? int(src.rawDone * 100 / size) : 100;
        if (percent != src.lastPercent && src.owner->onItemProgress) {
            src.lastPercent = percent;
            lock.unlock();
            src.owner->onItemProgress(src.file, percent);
            lock.lock();
        }
    }
}

zip_int64_t fileSourceCallback(void *userdata, void *data, zip_uint64_t length,
                               zip_source_cmd_t cmd)
{
    auto &src = *static_cast<FileSource *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (length < sizeof(zip_file_attributes_t))
            return -1;
        // The deflate option bits readers show as the level: 2 maximum, 4 fast.
        auto *attributes = static_cast<zip_file_attributes_t *>(data);
        const int level = src.state->level;
        attributes->general_purpose_bit_flags = level >= 8 ? 0x0002 : level <= 2 ? 0x0004 : 0;
        attributes->general_purpose_bit_mask = 0x0006;
        attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_OPEN:
        return openFile(src);
    case ZIP_SOURCE_READ:
        return readFile(src, static_cast<unsigned char *>(data), length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        const ZipDeflate::Input &input = src.state->inputs[src.file];
        st->size = input.size;
        st->mtime = input.mtime;
        st->comp_method = ZIP_CM_DEFLATE;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
        if (src.finished) {
            st->crc = src.crc;
            st->comp_size = src.packedSize;
            st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
        }
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&src.error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&src.error);
        delete &src;
        return 0;
    default:
        zip_error_set(&src.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

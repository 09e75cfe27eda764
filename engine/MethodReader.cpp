#include "engine/MethodReader.h"

#include "engine/ResultCodes.h"
#include "engine/ZipMethod.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cstring>

namespace {

// Dictionaries beyond this are refused rather than allocated: no real archive needs more, and
// a crafted header must not take the machine's memory (every worker holds one).
constexpr std::uint64_t lzmaMemoryLimit = std::uint64_t(1) << 31;

/// One method's decoder over a window of input and output.
class Decoder
{
public:
    virtual ~Decoder() = default;
    /// Decodes from `in` to `out`, moving both on. `last`: no input follows what is in `in`.
    /// Sets `ended` when the stream is complete. Returns 0 or a result code.
    virtual int step(const unsigned char *&in, std::size_t &inLeft, unsigned char *&out,
                     std::size_t &outLeft, bool last, bool &ended) = 0;
};

class CopyDecoder : public Decoder
{
public:
    int step(const unsigned char *&in, std::size_t &inLeft, unsigned char *&out,
             std::size_t &outLeft, bool last, bool &ended) override
    {
        const std::size_t n = std::min(inLeft, outLeft);
        std::memcpy(out, in, n);
        in += n;
        out += n;
        inLeft -= n;
        outLeft -= n;
        ended = last && inLeft == 0;
        return UnzipCode::Success;
    }
};

class InflateDecoder : public Decoder
{
public:
    InflateDecoder() { ok_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK; }
    ~InflateDecoder() override
    {
        if (ok_)
            inflateEnd(&z_);
    }
    int step(const unsigned char *&in, std::size_t &inLeft, unsigned char *&out,
             std::size_t &outLeft, bool, bool &ended) override
    {
        if (!ok_)
            return UnzipCode::OutOfMemory;
        z_.next_in = const_cast<unsigned char *>(in);
        z_.avail_in = uInt(std::min<std::size_t>(inLeft, ReaderScratch::blockSize));
        z_.next_out = out;
        z_.avail_out = uInt(std::min<std::size_t>(outLeft, ReaderScratch::blockSize));
        const uInt inBefore = z_.avail_in, outBefore = z_.avail_out;
        const int rc = inflate(&z_, Z_NO_FLUSH);
        in += inBefore - z_.avail_in;
        inLeft -= inBefore - z_.avail_in;
        out += outBefore - z_.avail_out;
        outLeft -= outBefore - z_.avail_out;
        if (rc == Z_STREAM_END)
            ended = true;
        else if (rc == Z_MEM_ERROR)
            return UnzipCode::OutOfMemory;
        else if (rc != Z_OK && rc != Z_BUF_ERROR)
            return UnzipCode::BadCrc;
        return UnzipCode::Success;
    }

private:
    z_stream z_{};
    bool ok_ = false;
};

// A stream may be followed by more streams (parallel compressors write them so).
class Bzip2Decoder : public Decoder
{
public:
    ~Bzip2Decoder() override
    {
        if (open_)
            BZ2_bzDecompressEnd(&bz_);
    }
    int step(const unsigned char *&in, std::size_t &inLeft, unsigned char *&out,
             std::size_t &outLeft, bool last, bool &ended) override
    {
        if (!open_) {
            if (inLeft == 0) {
                ended = between_ && last;
                return UnzipCode::Success;
            }
            // Bytes after a stream that start no other stream are left alone, as other
            // readers do.
            if (between_ && in[0] != 'B') {
                ended = true;
                return UnzipCode::Success;
            }
            bz_ = bz_stream{};
            if (BZ2_bzDecompressInit(&bz_, 0, 0) != BZ_OK)
                return UnzipCode::OutOfMemory;
            open_ = true;
        }
        const unsigned inStep = unsigned(std::min<std::size_t>(inLeft, ReaderScratch::blockSize));
        const unsigned outStep = unsigned(std::min<std::size_t>(outLeft, ReaderScratch::blockSize));
        bz_.next_in = reinterpret_cast<char *>(const_cast<unsigned char *>(in));
        bz_.avail_in = inStep;
        bz_.next_out = reinterpret_cast<char *>(out);
        bz_.avail_out = outStep;
        const int rc = BZ2_bzDecompress(&bz_);
        in += inStep - bz_.avail_in;
        inLeft -= inStep - bz_.avail_in;
        out += outStep - bz_.avail_out;
        outLeft -= outStep - bz_.avail_out;
        if (rc == BZ_STREAM_END) {
            BZ2_bzDecompressEnd(&bz_);
            open_ = false;
            between_ = true;
            ended = last && inLeft == 0;
        } else if (rc == BZ_MEM_ERROR) {
            return UnzipCode::OutOfMemory;
        } else if (rc != BZ_OK) {
            return UnzipCode::BadCrc;
        }
        return UnzipCode::Success;
    }

private:
    bz_stream bz_{};
    bool open_ = false;
    bool between_ = false; // at least one stream has ended
};

// xz streams, and LZMA in a zip: a version, the size of the properties and the properties before
// the raw stream, which liblzma reads as a .lzma header with the size the entry gives.
class LzmaDecoder : public Decoder
{
public:
    LzmaDecoder(bool xz, bool endMarker, std::uint64_t size) : xz_(xz)
    {
        const std::uint64_t known = endMarker ? UINT64_MAX : size;
        for (int i = 0; i < 8; ++i)
            header_[5 + i] = (unsigned char)(known >> (8 * i));
    }
    ~LzmaDecoder() override { lzma_end(&s_); }
    int step(const unsigned char *&in, std::size_t &inLeft, unsigned char *&out,
             std::size_t &outLeft, bool last, bool &ended) override
    {
        if (!started_) {
            if (const int rc = start(in, inLeft, out, outLeft, last))
                return rc;
            if (!started_)
                return UnzipCode::Success;
        }
        s_.next_in = in;
        s_.avail_in = inLeft;
        s_.next_out = out;
        s_.avail_out = outLeft;
        const lzma_ret rc = lzma_code(&s_, last ? LZMA_FINISH : LZMA_RUN);
        in += inLeft - s_.avail_in;
        out += outLeft - s_.avail_out;
        inLeft = s_.avail_in;
        outLeft = s_.avail_out;
        switch (rc) {
        case LZMA_OK:
            return UnzipCode::Success;
        case LZMA_STREAM_END:
            ended = true;
            return UnzipCode::Success;
        case LZMA_MEM_ERROR:
        case LZMA_MEMLIMIT_ERROR:
            return UnzipCode::OutOfMemory;
        case LZMA_BUF_ERROR:
            return last ? UnzipCode::BadCrc : UnzipCode::Success;
        default:
            return UnzipCode::BadCrc;
        }
    }

private:
    int start(const unsigned char *&in, std::size_t &inLeft, unsigned char *&out,
              std::size_t &outLeft, bool last)
    {
        if (xz_) {
            if (lzma_stream_decoder(&s_, lzmaMemoryLimit, LZMA_CONCATENATED) != LZMA_OK)
                return UnzipCode::OutOfMemory;
            started_ = true;
            return UnzipCode::Success;
        }
        // Version (2 bytes), size of the properties (2), the properties (5).
        constexpr std::size_t zipHeader = 9;
        const std::size_t take = std::min(inLeft, zipHeader - got_);
        std::memcpy(zipHeader_ + got_, in, take);
        got_ += take;
        in += take;
        inLeft -= take;
        if (got_ < zipHeader)
            return last ? UnzipCode::BadCrc : UnzipCode::Success;
        if (zipHeader_[2] != 5 || zipHeader_[3] != 0)
            return UnzipCode::BadCrc;
        std::memcpy(header_, zipHeader_ + 4, 5);
        if (lzma_alone_decoder(&s_, lzmaMemoryLimit) != LZMA_OK)
            return UnzipCode::OutOfMemory;
        started_ = true;
        return feedHeader(out, outLeft);
    }

    // The decoder reads the made-up header before the stream; it writes nothing for it.
    int feedHeader(unsigned char *&out, std::size_t &outLeft)
    {
        s_.next_in = header_;
        s_.avail_in = sizeof header_;
        s_.next_out = out;
        s_.avail_out = outLeft;
        const lzma_ret rc = lzma_code(&s_, LZMA_RUN);
        if (rc == LZMA_MEM_ERROR || rc == LZMA_MEMLIMIT_ERROR)
            return UnzipCode::OutOfMemory;
        if (rc != LZMA_OK || s_.avail_in != 0 || s_.avail_out != outLeft)
            return UnzipCode::BadCrc;
        return UnzipCode::Success;
    }

    lzma_stream s_ = LZMA_STREAM_INIT;
    bool xz_;
    bool started_ = false;
    unsigned char zipHeader_[9] = {};
    std::size_t got_ = 0;
    unsigned char header_[13] = {}; // the .lzma header: properties, then the size
};

// Frames may follow each other; the entry ends complete only after a whole frame.
class ZstdDecoder : public Decoder
{
public:
    ZstdDecoder() : ds_(ZSTD_createDStream()) {}
    ~ZstdDecoder() override { ZSTD_freeDStream(ds_); }
    int step(const unsigned char *&in, std::size_t &inLeft, unsigned char *&out,
             std::size_t &outLeft, bool last, bool &ended) override
    {
        if (!ds_)
            return UnzipCode::OutOfMemory;
        ZSTD_inBuffer input{in, inLeft, 0};
        ZSTD_outBuffer output{out, outLeft, 0};
        const std::size_t rc = ZSTD_decompressStream(ds_, &output, &input);
        in += input.pos;
        inLeft -= input.pos;
        out += output.pos;
        outLeft -= output.pos;
        if (ZSTD_isError(rc))
            return ZSTD_getErrorCode(rc) == ZSTD_error_memory_allocation ||
                           ZSTD_getErrorCode(rc) == ZSTD_error_frameParameter_windowTooLarge
                       ? UnzipCode::OutOfMemory
                       : UnzipCode::BadCrc;
        if (input.pos > 0 || output.pos > 0)
            frameDone_ = rc == 0;
        ended = last && inLeft == 0 && frameDone_;
        return UnzipCode::Success;
    }

private:
    ZSTD_DStream *ds_;
    bool frameDone_ = false;
};

class MethodReader : public EntryReader
{
public:
    MethodReader(std::unique_ptr<Decoder> decoder, std::unique_ptr<ByteSource> source,
                 ReaderScratch &scratch)
        : decoder_(std::move(decoder)), source_(std::move(source)), s_(scratch)
    {
    }
    int next(const unsigned char **data, std::size_t *length) override
    {
        unsigned char *const start = s_.output();
        unsigned char *out = start;
        std::size_t outLeft = ReaderScratch::blockSize;
        *data = start;
        *length = 0;
        while (outLeft > 0 && !ended_) {
            if (inLeft_ == 0 && !last_) {
                if (const int rc = source_->next(&in_, &inLeft_))
                    return rc;
                last_ = inLeft_ == 0;
                // An entry with no stored bytes at all is empty; size and CRC say if it may be.
                if (last_ && !seenInput_) {
                    ended_ = true;
                    break;
                }
                seenInput_ = true;
            }
            const std::size_t inBefore = inLeft_, outBefore = outLeft;
            if (const int rc = decoder_->step(in_, inLeft_, out, outLeft, last_, ended_))
                return rc;
            // Stuck with input to spare, or out of input before the stream ended: damaged.
            if (!ended_ && inLeft_ == inBefore && outLeft == outBefore && (inLeft_ > 0 || last_))
                return UnzipCode::BadCrc;
        }
        if (ended_ && !finished_) {
            finished_ = true;
            if (const int rc = source_->finish())
                return rc;
        }
        *length = ReaderScratch::blockSize - outLeft;
        return UnzipCode::Success;
    }

private:
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<ByteSource> source_;
    ReaderScratch &s_;
    const unsigned char *in_ = nullptr;
    std::size_t inLeft_ = 0;
    bool last_ = false;
    bool seenInput_ = false;
    bool ended_ = false;
    bool finished_ = false;
};

} // namespace

bool isLibraryMethod(std::uint16_t method)
{
    return method == ZipMethod::BZip2 || method == ZipMethod::Lzma || method == ZipMethod::Zstd ||
           method == ZipMethod::Xz;
}

bool readsMethod(std::uint16_t method)
{
    return method == ZipMethod::Stored || method == ZipMethod::Deflated || isLibraryMethod(method);
}

std::unique_ptr<EntryReader> readMethod(std::uint16_t method, std::uint16_t flags,
                                        std::uint64_t uncompressedSize,
                                        std::unique_ptr<ByteSource> source, ReaderScratch &scratch)
{
    std::unique_ptr<Decoder> decoder;
    switch (method) {
    case ZipMethod::Stored:
        decoder = std::make_unique<CopyDecoder>();
        break;
    case ZipMethod::Deflated:
        decoder = std::make_unique<InflateDecoder>();
        break;
    case ZipMethod::BZip2:
        decoder = std::make_unique<Bzip2Decoder>();
        break;
    case ZipMethod::Lzma:
        decoder = std::make_unique<LzmaDecoder>(false, flags & 0x0002, uncompressedSize);
        break;
    case ZipMethod::Xz:
        decoder = std::make_unique<LzmaDecoder>(true, false, uncompressedSize);
        break;
    case ZipMethod::Zstd:
        decoder = std::make_unique<ZstdDecoder>();
        break;
    default:
        return nullptr;
    }
    return std::make_unique<MethodReader>(std::move(decoder), std::move(source), scratch);
}

std::unique_ptr<EntryReader> readBzip2Parallel(SourceOpener open, std::uint64_t uncompressedSize,
                                               ReaderScratch &scratch)
{
    ReaderOpener sequential = [open, uncompressedSize, &scratch] {
        return readMethod(ZipMethod::BZip2, 0, uncompressedSize, open(), scratch);
    };
    return parallelBzip2Reader(std::move(open), std::move(sequential), uncompressedSize);
}

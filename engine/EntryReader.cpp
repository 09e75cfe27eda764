#include "engine/EntryReader.h"

#include "engine/CentralDirectory.h"

#include "engine/ResultCodes.h"
#include "engine/SplitVolumes.h"

#include <libdeflate.h>

#include <algorithm>

ReaderScratch::ReaderScratch()
{
    inflateInit2(&zs, -MAX_WBITS);
    whole = libdeflate_alloc_decompressor();
}

ReaderScratch::~ReaderScratch()
{
    inflateEnd(&zs);
    if (whole)
        libdeflate_free_decompressor(whole);
}

unsigned char *ReaderScratch::input(std::size_t size)
{
    if (in_.size() < size)
        in_.resize(size);
    return in_.data();
}

unsigned char *ReaderScratch::output(std::size_t size)
{
    if (out_.size() < size)
        out_.resize(size);
    return out_.data();
}

StoredReader::StoredReader(const VolumeSet &volumes, std::uint64_t offset, std::uint64_t size,
                           ReaderScratch &scratch)
    : volumes_(volumes), offset_(offset), left_(size), s_(scratch)
{
}

int StoredReader::next(const unsigned char **data, std::size_t *length)
{
    const std::size_t n = std::size_t(std::min<std::uint64_t>(left_, ReaderScratch::blockSize));
    unsigned char *in = s_.input();
    if (n && !volumes_.read(in, n, offset_))
        return UnzipCode::UnexpectedEnd;
    offset_ += n;
    left_ -= n;
    *data = in;
    *length = n;
    return UnzipCode::Success;
}

InflateReader::InflateReader(const VolumeSet &volumes, std::uint64_t offset,
                             std::uint64_t compressedSize, ReaderScratch &scratch)
    : volumes_(volumes), offset_(offset), left_(compressedSize), s_(scratch)
{
    inflateReset(&s_.zs);
    s_.zs.avail_in = 0;
}

int InflateReader::next(const unsigned char **data, std::size_t *length)
{
    z_stream &z = s_.zs;
    unsigned char *out = s_.output();
    *data = out;
    *length = 0;
    if (ended_)
        return UnzipCode::Success;
    z.next_out = out;
    z.avail_out = uInt(ReaderScratch::blockSize);
    while (z.avail_out > 0 && !ended_) {
        if (z.avail_in == 0) {
            if (left_ == 0)
                return UnzipCode::BadCrc; // data ends inside the deflate stream
            const std::size_t n =
                std::size_t(std::min<std::uint64_t>(left_, ReaderScratch::blockSize));
            unsigned char *in = s_.input();
            if (!volumes_.read(in, n, offset_))
                return UnzipCode::UnexpectedEnd;
            offset_ += n;
            left_ -= n;
            z.next_in = in;
            z.avail_in = uInt(n);
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            ended_ = true;
        else if (rc == Z_MEM_ERROR)
            return UnzipCode::OutOfMemory;
        else if (rc != Z_OK && rc != Z_BUF_ERROR)
            return UnzipCode::BadCrc;
    }
    *length = ReaderScratch::blockSize - z.avail_out;
    return UnzipCode::Success;
}

// Blocks of at most blockSize, so that progress moves within an entry as with streaming.
int BufferReader::next(const unsigned char **data, std::size_t *length)
{
    const std::size_t n = std::min(left_, ReaderScratch::blockSize);
    *data = data_;
    *length = n;
    data_ += n;
    left_ -= n;
    return UnzipCode::Success;
}

BufferInflateReader::BufferInflateReader(const unsigned char *data, std::size_t compressedSize,
                                         std::size_t uncompressedSize, ReaderScratch &scratch)
    : data_(data), compressed_(compressedSize), uncompressed_(uncompressedSize), s_(scratch)
{
}

int BufferInflateReader::next(const unsigned char **data, std::size_t *length)
{
    if (!inflated_) {
        inflated_ = true;
        // At least one byte, so that an empty entry still has an address.
        unsigned char *out = s_.output(std::max<std::size_t>(uncompressed_, 1));
        std::size_t produced = 0;
        const libdeflate_result rc = libdeflate_deflate_decompress(s_.whole, data_, compressed_,
                                                                   out, uncompressed_, &produced);
        if (rc != LIBDEFLATE_SUCCESS || produced != uncompressed_)
            return UnzipCode::BadCrc;
        out_ = BufferReader(out, produced);
    }
    return out_.next(data, length);
}

LibzipReader::LibzipReader(zip_file_t *file, bool encrypted, bool aes, ReaderScratch &scratch)
    : file_(file), encrypted_(encrypted), aes_(aes), s_(scratch)
{
}

LibzipReader::~LibzipReader()
{
    zip_fclose(file_);
}

int LibzipReader::next(const unsigned char **data, std::size_t *length)
{
    unsigned char *out = s_.output();
    *data = out;
    *length = 0;
    const zip_int64_t got = zip_fread(file_, out, ReaderScratch::blockSize);
    if (got < 0 && aes_ && zip_file_get_error(file_)->zip_err == ZIP_ER_CRC)
        return UnzipCode::Success; // AE-2 stores no CRC; libzip checks a zero one regardless
    if (got < 0)
        return unzipCodeForLibzipError(zip_file_get_error(file_)->zip_err, encrypted_);
    *length = std::size_t(got);
    return UnzipCode::Success;
}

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
    if (m_in.size() < size)
        m_in.resize(size);
    return m_in.data();
}

unsigned char *ReaderScratch::output(std::size_t size)
{
    if (m_out.size() < size)
        m_out.resize(size);
    return m_out.data();
}

StoredReader::StoredReader(const VolumeSet &volumes, std::uint64_t offset, std::uint64_t size,
                           ReaderScratch &scratch)
    : m_volumes(volumes), m_offset(offset), m_left(size), m_s(scratch)
{
}

int StoredReader::next(const unsigned char **data, std::size_t *length)
{
    const std::size_t n = std::size_t(std::min<std::uint64_t>(m_left, ReaderScratch::blockSize));
    unsigned char *in = m_s.input();
    if (n && !m_volumes.read(in, n, m_offset))
        return UnzipCode::UnexpectedEnd;
    m_offset += n;
    m_left -= n;
    *data = in;
    *length = n;
    return UnzipCode::Success;
}

InflateReader::InflateReader(const VolumeSet &volumes, std::uint64_t offset,
                             std::uint64_t compressedSize, ReaderScratch &scratch)
    : m_volumes(volumes), m_offset(offset), m_left(compressedSize), m_s(scratch)
{
    inflateReset(&m_s.zs);
    m_s.zs.avail_in = 0;
}

int InflateReader::next(const unsigned char **data, std::size_t *length)
{
    z_stream &z = m_s.zs;
    unsigned char *out = m_s.output();
    *data = out;
    *length = 0;
    if (m_ended)
        return UnzipCode::Success;
    z.next_out = out;
    z.avail_out = uInt(ReaderScratch::blockSize);
    while (z.avail_out > 0 && !m_ended) {
        if (z.avail_in == 0) {
            if (m_left == 0)
                return UnzipCode::BadCrc; // data ends inside the deflate stream
            const std::size_t n =
                std::size_t(std::min<std::uint64_t>(m_left, ReaderScratch::blockSize));
            unsigned char *in = m_s.input();
            if (!m_volumes.read(in, n, m_offset))
                return UnzipCode::UnexpectedEnd;
            m_offset += n;
            m_left -= n;
            z.next_in = in;
            z.avail_in = uInt(n);
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            m_ended = true;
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
    const std::size_t n = std::min(m_left, ReaderScratch::blockSize);
    *data = m_data;
    *length = n;
    m_data += n;
    m_left -= n;
    return UnzipCode::Success;
}

BufferInflateReader::BufferInflateReader(const unsigned char *data, std::size_t compressedSize,
                                         std::size_t uncompressedSize, ReaderScratch &scratch)
    : m_data(data), m_compressed(compressedSize), m_uncompressed(uncompressedSize), m_s(scratch)
{
}

int BufferInflateReader::next(const unsigned char **data, std::size_t *length)
{
    if (!m_inflated) {
        m_inflated = true;
        // At least one byte, so that an empty entry still has an address.
        unsigned char *out = m_s.output(std::max<std::size_t>(m_uncompressed, 1));
        std::size_t produced = 0;
        const libdeflate_result rc = libdeflate_deflate_decompress(m_s.whole, m_data, m_compressed,
                                                                   out, m_uncompressed, &produced);
        if (rc != LIBDEFLATE_SUCCESS || produced != m_uncompressed)
            return UnzipCode::BadCrc;
        m_out = BufferReader(out, produced);
    }
    return m_out.next(data, length);
}

LibzipReader::LibzipReader(zip_file_t *file, bool encrypted, bool aes, ReaderScratch &scratch)
    : m_file(file), m_encrypted(encrypted), m_aes(aes), m_s(scratch)
{
}

LibzipReader::~LibzipReader()
{
    zip_fclose(m_file);
}

int LibzipReader::next(const unsigned char **data, std::size_t *length)
{
    unsigned char *out = m_s.output();
    *data = out;
    *length = 0;
    const zip_int64_t got = zip_fread(m_file, out, ReaderScratch::blockSize);
    if (got < 0 && m_aes && zip_file_get_error(m_file)->zip_err == ZIP_ER_CRC)
        return UnzipCode::Success; // AE-2 stores no CRC; libzip checks a zero one regardless
    if (got < 0)
        return unzipCodeForLibzipError(zip_file_get_error(m_file)->zip_err, m_encrypted);
    *length = std::size_t(got);
    return UnzipCode::Success;
}

#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_decompressor;
class VolumeSet;

/// Buffers and decoder state one worker reuses for every entry it reads. The buffers grow on
/// first use, so a worker that only sees small entries never holds the streaming ones.
class ReaderScratch
{
public:
    static constexpr std::size_t blockSize = std::size_t(1) << 20;
    ReaderScratch();
    ~ReaderScratch();
    ReaderScratch(const ReaderScratch &) = delete;
    ReaderScratch &operator=(const ReaderScratch &) = delete;

    /// The input buffer, at least `size` bytes.
    unsigned char *input(std::size_t size = blockSize);
    /// The output buffer, at least `size` bytes.
    unsigned char *output(std::size_t size = blockSize);

    z_stream zs{};
    libdeflate_decompressor *whole = nullptr;

private:
    std::vector<unsigned char> in_;
    std::vector<unsigned char> out_;
};

/// Hands out an entry's uncompressed bytes block by block.
class EntryReader
{
public:
    virtual ~EntryReader() = default;
    /// Points `data` at the next block and sets `length` (0 at the end). Returns 0, or the
    /// result code of the failure.
    virtual int next(const unsigned char **data, std::size_t *length) = 0;
    /// True when the reader checks size and CRC itself (libzip), false when the caller must.
    virtual bool checksItself() const { return false; }
};

/// Reads stored data in large blocks; the data may run on over several volumes.
class StoredReader : public EntryReader
{
public:
    StoredReader(const VolumeSet &volumes, std::uint64_t offset, std::uint64_t size,
                 ReaderScratch &scratch);
    int next(const unsigned char **data, std::size_t *length) override;

private:
    const VolumeSet &volumes_;
    std::uint64_t offset_, left_;
    ReaderScratch &s_;
};

/// Inflates raw deflate data read in large blocks (across volumes); memory stays flat in entry
/// size.
class InflateReader : public EntryReader
{
public:
    InflateReader(const VolumeSet &volumes, std::uint64_t offset, std::uint64_t compressedSize,
                  ReaderScratch &scratch);
    int next(const unsigned char **data, std::size_t *length) override;

private:
    const VolumeSet &volumes_;
    std::uint64_t offset_, left_;
    bool ended_ = false;
    ReaderScratch &s_;
};

/// Hands out stored data already in memory.
class BufferReader : public EntryReader
{
public:
    BufferReader(const unsigned char *data, std::size_t size) : data_(data), left_(size) {}
    int next(const unsigned char **data, std::size_t *length) override;

private:
    const unsigned char *data_;
    std::size_t left_;
};

/// Inflates deflate data already in memory in one call into the scratch output buffer.
class BufferInflateReader : public EntryReader
{
public:
    BufferInflateReader(const unsigned char *data, std::size_t compressedSize,
                        std::size_t uncompressedSize, ReaderScratch &scratch);
    int next(const unsigned char **data, std::size_t *length) override;

private:
    const unsigned char *data_;
    std::size_t compressed_, uncompressed_;
    bool inflated_ = false;
    BufferReader out_{nullptr, 0};
    ReaderScratch &s_;
};

/// Reads through libzip (encrypted entries, other methods); libzip checks the CRC.
class LibzipReader : public EntryReader
{
public:
    /// `aes`: a CRC error at the end is not final; the caller checks the authentication code.
    LibzipReader(zip_file_t *file, bool encrypted, bool aes, ReaderScratch &scratch);
    ~LibzipReader() override;
    int next(const unsigned char **data, std::size_t *length) override;
    bool checksItself() const override { return true; }

private:
    zip_file_t *file_;
    bool encrypted_;
    bool aes_;
    ReaderScratch &s_;
};

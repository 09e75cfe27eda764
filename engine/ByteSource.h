#pragma once

#include "engine/EntryReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

/// An entry's stored bytes, block by block: read from the volumes, from memory, decrypted.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    /// Points `data` at the next block (length 0 at the end). Returns 0 or a result code.
    virtual int next(const unsigned char **data, std::size_t *length) = 0;
    /// Called once the decoder has ended: a source that checks the whole of its bytes (the AES
    /// authentication code) reads what the decoder left. Returns 0 or a result code.
    virtual int finish() { return 0; }
};

/// Stored bytes of the volumes.
std::unique_ptr<ByteSource> volumeSource(const VolumeSet &volumes, std::uint64_t offset,
                                         std::uint64_t size, ReaderScratch &scratch);
/// Stored bytes already in memory.
std::unique_ptr<ByteSource> memorySource(const unsigned char *data, std::size_t size);
/// A WinZip AES entry's bytes (salt to authentication code) of the volumes, decrypted and
/// authenticated. Null with `*code` BadPassword when the password's verifier does not match.
std::unique_ptr<ByteSource> aesSource(const VolumeSet &volumes, std::uint64_t offset,
                                      std::uint64_t size, int strength, const QByteArray &password,
                                      ReaderScratch &scratch, int *code);
/// The compressed bytes libzip hands out of an entry opened with ZIP_FL_COMPRESSED (libzip
/// decrypts); takes over `file`.
std::unique_ptr<ByteSource> libzipSource(zip_file_t *file, ReaderScratch &scratch);

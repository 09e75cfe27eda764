#include "engine/ByteSource.h"

#include "engine/ResultCodes.h"
#include "engine/SplitVolumes.h"
#include "engine/WinZipAes.h"

#include <algorithm>
#include <cstring>

namespace {

// The stored reader's blocks, straight from the volumes.
class VolumeSource : public ByteSource
{
public:
    VolumeSource(const VolumeSet &volumes, std::uint64_t offset, std::uint64_t size,
                 ReaderScratch &scratch)
        : reader_(volumes, offset, size, scratch)
    {
    }
    int next(const unsigned char **data, std::size_t *length) override
    {
        return reader_.next(data, length);
    }

private:
    StoredReader reader_;
};

class MemorySource : public ByteSource
{
public:
    MemorySource(const unsigned char *data, std::size_t size) : data_(data), left_(size) {}
    int next(const unsigned char **data, std::size_t *length) override
    {
        *data = data_;
        *length = left_;
        data_ += left_;
        left_ = 0;
        return UnzipCode::Success;
    }

private:
    const unsigned char *data_;
    std::size_t left_;
};

// Decrypts as it reads and authenticates everything between the verifier and the code.
class AesSource : public ByteSource
{
public:
    AesSource(const VolumeSet &volumes, std::uint64_t offset, std::uint64_t cipherSize,
              const WinZipAes::Keys &keys, ReaderScratch &scratch)
        : plain_(volumes, offset, cipherSize, scratch), volumes_(volumes),
          codeOffset_(offset + cipherSize), left_(cipherSize), counter_(keys),
          mac_(keys.macKey(), keys.keyLength)
    {
    }
    bool valid() const { return counter_.valid() && mac_.valid(); }
    int next(const unsigned char **data, std::size_t *length) override
    {
        if (const int rc = plain_.next(data, length))
            return rc;
        if (*length == 0)
            return authenticate();
        // The scratch input buffer is the worker's own, so decrypting in place is safe.
        auto *block = const_cast<unsigned char *>(*data);
        mac_.update(block, *length);
        if (!counter_.apply(block, *length))
            return UnzipCode::OutOfMemory;
        left_ -= *length;
        return left_ == 0 ? authenticate() : UnzipCode::Success;
    }
    int finish() override
    {
        const unsigned char *data = nullptr;
        std::size_t n = 0;
        while (!authenticated_) {
            if (const int rc = next(&data, &n))
                return rc;
        }
        return UnzipCode::Success;
    }

private:
    int authenticate()
    {
        if (authenticated_)
            return UnzipCode::Success;
        unsigned char stored[WinZipAes::codeLength];
        if (!volumes_.read(stored, sizeof stored, codeOffset_))
            return UnzipCode::UnexpectedEnd;
        if (!mac_.matches(stored))
            return UnzipCode::BadPassword;
        authenticated_ = true;
        return UnzipCode::Success;
    }

    VolumeSource plain_;
    const VolumeSet &volumes_;
    std::uint64_t codeOffset_, left_;
    WinZipAes::Counter counter_;
    WinZipAes::Mac mac_;
    bool authenticated_ = false;
};

class LibzipSource : public ByteSource
{
public:
    LibzipSource(zip_file_t *file, ReaderScratch &scratch) : file_(file), s_(scratch) {}
    ~LibzipSource() override { zip_fclose(file_); }
    int next(const unsigned char **data, std::size_t *length) override
    {
        unsigned char *in = s_.input();
        const zip_int64_t got = zip_fread(file_, in, ReaderScratch::blockSize);
        if (got < 0)
            return unzipCodeForLibzipError(zip_file_get_error(file_)->zip_err, true);
        *data = in;
        *length = std::size_t(got);
        return UnzipCode::Success;
    }

private:
    zip_file_t *file_;
    ReaderScratch &s_;
};

} // namespace

std::unique_ptr<ByteSource> volumeSource(const VolumeSet &volumes, std::uint64_t offset,
                                         std::uint64_t size, ReaderScratch &scratch)
{
    return std::make_unique<VolumeSource>(volumes, offset, size, scratch);
}

std::unique_ptr<ByteSource> memorySource(const unsigned char *data, std::size_t size)
{
    return std::make_unique<MemorySource>(data, size);
}

std::unique_ptr<ByteSource> aesSource(const VolumeSet &volumes, std::uint64_t offset,
                                      std::uint64_t size, int strength, const QByteArray &password,
                                      ReaderScratch &scratch, int *code)
{
    const std::size_t saltLength = WinZipAes::saltLength(strength);
    const std::size_t opening = saltLength + WinZipAes::verifierLength;
    *code = UnzipCode::BadCrc;
    if (saltLength == 0 || size < opening + WinZipAes::codeLength)
        return nullptr;
    unsigned char head[16 + WinZipAes::verifierLength];
    *code = UnzipCode::UnexpectedEnd;
    if (!volumes.read(head, opening, offset))
        return nullptr;
    WinZipAes::Keys keys;
    *code = UnzipCode::OutOfMemory;
    if (!WinZipAes::deriveKeys(password, head, strength, &keys))
        return nullptr;
    *code = UnzipCode::BadPassword;
    if (std::memcmp(keys.verifier(), head + saltLength, WinZipAes::verifierLength) != 0)
        return nullptr;
    auto source = std::make_unique<AesSource>(
        volumes, offset + opening, size - opening - WinZipAes::codeLength, keys, scratch);
    *code = UnzipCode::OutOfMemory;
    if (!source->valid())
        return nullptr;
    *code = UnzipCode::Success;
    return source;
}

std::unique_ptr<ByteSource> libzipSource(zip_file_t *file, ReaderScratch &scratch)
{
    return std::make_unique<LibzipSource>(file, scratch);
}

#include "engine/SplitEntryArchive.h"

#include "engine/CentralDirectory.h"
#include "engine/EntryReader.h"
#include "engine/ResultCodes.h"
#include "engine/SplitVolumes.h"
#include "engine/ZipSignatures.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t localSize = 30;
constexpr std::uint64_t max32 = 0xFFFFFFFF;
constexpr std::uint16_t zip64Tag = 0x0001;

void put(QByteArray &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

std::uint16_t le16(const char *p)
{
    return std::uint16_t(std::uint8_t(p[0]) | (std::uint8_t(p[1]) << 8));
}

// The local extra field without its zip64 record: the central one has another layout and is
// written anew. Fields that run past the end are dropped.
QByteArray extraWithoutZip64(const QByteArray &extra)
{
    QByteArray out;
    qsizetype at = 0;
    while (extra.size() - at >= 4) {
        const std::uint16_t tag = le16(extra.constData() + at);
        const qsizetype length = le16(extra.constData() + at + 2);
        if (extra.size() - at - 4 < length)
            break;
        if (tag != zip64Tag)
            out += extra.mid(at, 4 + length);
        at += 4 + length;
    }
    return out;
}

// The bytes libzip sees: [local header][data, from the volumes][directory and end records].
struct EntryFile
{
    const VolumeSet *volumes = nullptr;
    QByteArray head;
    std::uint64_t dataOffset = 0; // in the run
    std::uint64_t dataSize = 0;
    QByteArray tail;
    std::uint64_t position = 0;
    zip_error_t error;

    std::uint64_t size() const { return std::uint64_t(head.size()) + dataSize + tail.size(); }

    zip_int64_t read(unsigned char *buffer, std::uint64_t wanted)
    {
        const std::uint64_t end = std::min(size(), position + wanted);
        std::uint64_t done = 0;
        while (position < end) {
            const std::uint64_t headSize = std::uint64_t(head.size());
            std::uint64_t n = 0;
            if (position < headSize) {
                n = std::min(end, headSize) - position;
                std::memcpy(buffer + done, head.constData() + position, std::size_t(n));
            } else if (position < headSize + dataSize) {
                n = std::min(end, headSize + dataSize) - position;
                if (!volumes->read(buffer + done, std::size_t(n),
                                   dataOffset + (position - headSize))) {
                    zip_error_set(&error, ZIP_ER_READ, 0);
                    return -1;
                }
            } else {
                const std::uint64_t at = position - headSize - dataSize;
                n = end - position;
                std::memcpy(buffer + done, tail.constData() + at, std::size_t(n));
            }
            position += n;
            done += n;
        }
        return zip_int64_t(done);
    }
};

zip_int64_t entryFileCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t cmd)
{
    auto *file = static_cast<EntryFile *>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        file->position = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return file->read(static_cast<unsigned char *>(data), length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = file->size();
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&file->error);
        delete file;
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(file->position, file->size(), data,
                                                              length, &file->error);
        if (to < 0)
            return -1;
        file->position = std::uint64_t(to);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return zip_int64_t(file->position);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The central record of the entry at offset 0, and the end records after it.
QByteArray directoryFor(const CdEntry &e, const QByteArray &localHeader, std::uint64_t cdOffset)
{
    const bool bigUncompressed = e.uncompressedSize >= max32;
    const bool bigCompressed = e.compressedSize >= max32;
    QByteArray zip64;
    if (bigUncompressed || bigCompressed) {
        put(zip64, zip64Tag, 2);
        put(zip64, (bigUncompressed ? 8 : 0) + (bigCompressed ? 8 : 0), 2);
        if (bigUncompressed)
            put(zip64, e.uncompressedSize, 8);
        if (bigCompressed)
            put(zip64, e.compressedSize, 8);
    }
    const std::size_t nameLength = le16(localHeader.constData() + 26);
    const QByteArray extra =
        extraWithoutZip64(localHeader.mid(qsizetype(localSize + nameLength))) + zip64;

    QByteArray out;
    put(out, ZipSignature::central, 4);
    put(out, e.versionMadeBy, 2);
    put(out, le16(localHeader.constData() + 4), 2); // version needed, as the entry says
    put(out, e.flags, 2);
    put(out, e.method, 2);
    put(out, e.dosTime, 2);
    put(out, e.dosDate, 2);
    put(out, e.crc, 4);
    put(out, bigCompressed ? max32 : e.compressedSize, 4);
    put(out, bigUncompressed ? max32 : e.uncompressedSize, 4);
    put(out, std::uint64_t(e.rawName.size()), 2);
    put(out, std::uint64_t(extra.size()), 2);
    put(out, 0, 2); // comment
    put(out, 0, 2); // disk
    put(out, 0, 2); // internal attributes
    put(out, e.externalAttributes, 4);
    put(out, 0, 4); // local header offset
    out += e.rawName;
    out += extra;

    const std::uint64_t cdSize = std::uint64_t(out.size());
    if (cdOffset >= max32) {
        const std::uint64_t zip64End = cdOffset + cdSize;
        put(out, ZipSignature::end64, 4);
        put(out, 44, 8);
        put(out, 45, 2);
        put(out, 45, 2);
        put(out, 0, 4);
        put(out, 0, 4);
        put(out, 1, 8);
        put(out, 1, 8);
        put(out, cdSize, 8);
        put(out, cdOffset, 8);
        put(out, ZipSignature::locator64, 4);
        put(out, 0, 4);
        put(out, zip64End, 8);
        put(out, 1, 4);
    }
    put(out, ZipSignature::end, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, cdSize, 4);
    put(out, std::min(cdOffset, max32), 4);
    put(out, 0, 2);
    return out;
}

} // namespace

zip_t *openSplitEntry(const VolumeSet &volumes, const CdEntry &entry, std::uint64_t localOffset,
                      std::uint64_t dataOffset, int *code)
{
    *code = UnzipCode::StructureInvalid;
    // A local header is at most 30 + 2 * 65535 bytes; the caller checked the data's extent.
    if (dataOffset < localOffset + localSize || dataOffset - localOffset > localSize + 0x1FFFE ||
        dataOffset > volumes.size() || volumes.size() - dataOffset < entry.compressedSize)
        return nullptr;
    auto file = std::make_unique<EntryFile>();
    zip_error_init(&file->error);
    file->volumes = &volumes;
    file->head.resize(qsizetype(dataOffset - localOffset));
    if (!volumes.read(file->head.data(), std::size_t(file->head.size()), localOffset)) {
        zip_error_fini(&file->error);
        *code = UnzipCode::UnexpectedEnd;
        return nullptr;
    }
    file->dataOffset = dataOffset;
    file->dataSize = entry.compressedSize;
    file->tail = directoryFor(entry, file->head, std::uint64_t(file->head.size()) + file->dataSize);

    zip_error_t error;
    zip_error_init(&error);
    EntryFile *state = file.get();
    zip_source_t *source = zip_source_function_create(entryFileCallback, state, &error);
    if (!source) {
        zip_error_fini(&state->error);
        zip_error_fini(&error);
        *code = UnzipCode::OutOfMemory;
        return nullptr;
    }
    file.release(); // the source frees it
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        *code = unzipCodeForZipOpenError(zip_error_code_zip(&error));
        zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    *code = UnzipCode::Success;
    return archive;
}

#include "engine/ZipSplitSet.h"

#include "engine/CentralDirectory.h"
#include "engine/ResultCodes.h"
#include "engine/ZipArchiveFile.h"
#include "engine/ZipRecords.h"
#include "engine/ZipSignatures.h"
#include "engine/ZipWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <numeric>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZipRecords;

namespace {

// Volume numbers are 16 bits (0xffff would call for zip64); past name.z99 come name.z100 on,
// as other tools name them.
constexpr int maxVolumes = 0xffff;

// One stretch of the output: bytes of the single archive, or bytes made here.
struct Piece
{
    std::uint64_t offset = 0; // in the single archive, when `bytes` is empty
    std::uint64_t length = 0;
    QByteArray bytes;
    bool splittable = false; // entry data may run on into the next volume; headers may not
};

// Lays pieces out over volumes; the same walk places them and later writes them.
class Layout
{
public:
    explicit Layout(std::uint64_t volumeSize) : size_(volumeSize) {}

    // Where a piece starts (volume, offset in it); false when a header cannot fit any volume.
    bool place(std::uint64_t length, bool splittable, int &volume, std::uint64_t &offset)
    {
        if (!splittable && used_ + length > size_) {
            if (length > size_)
                return false;
            ++volume_;
            used_ = 0;
        }
        if (splittable && used_ == size_) {
            ++volume_;
            used_ = 0;
        }
        volume = volume_;
        offset = used_;
        // Advance over the piece, across as many volumes as it fills.
        std::uint64_t left = length;
        while (left > 0) {
            const std::uint64_t n = std::min(left, size_ - used_);
            used_ += n;
            left -= n;
            if (left > 0) {
                ++volume_;
                used_ = 0;
            }
        }
        return true;
    }
    int volumes() const { return volume_ + 1; }

private:
    std::uint64_t size_;
    int volume_ = 0;
    std::uint64_t used_ = 0;
};

} // namespace

QString splitVolumeName(const QString &archivePath, int index, int count)
{
    if (index == count - 1)
        return archivePath;
    QString base = archivePath;
    const QFileInfo info(archivePath);
    if (info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0)
        base.chop(4);
    return base + QStringLiteral(".z%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

int writeSplitSet(const QString &single, const QString &archivePath, std::uint64_t volumeSize,
                  ZipSink &sink)
{
    const int fd = ::open(QFile::encodeName(single).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ZipCode::TempFileFailure;
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        return ZipCode::TempFileFailure;
    const auto directory = readCentralDirectory(fd, std::uint64_t(st.st_size), &error);
    if (!directory)
        return ZipCode::InternalError;
    const std::size_t count = directory->entries.size();
    const std::uint64_t fileSize = std::uint64_t(st.st_size);
    if (count >= 0xffff || fileSize >= max32)
        return ZipCode::InvalidMultiVolume; // a set on diskettes has no room for zip64
    auto central = readCentral(fd, *directory);
    if (!central)
        return ZipCode::InternalError;

    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return directory->entries[a].localHeaderOffset < directory->entries[b].localHeaderOffset;
    });

    std::vector<Piece> pieces;
    pieces.push_back({0, 4, QByteArray("PK\x07\x08", 4), false}); // the split set's mark
    Layout layout(volumeSize);
    int volume = 0;
    std::uint64_t at = 0;
    layout.place(4, false, volume, at);
    std::vector<int> entryVolume(count);
    std::vector<std::uint64_t> entryOffset(count);
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t i = order[j];
        const std::uint64_t start = directory->entries[i].localHeaderOffset;
        const std::uint64_t end =
            j + 1 < count ? directory->entries[order[j + 1]].localHeaderOffset : directory->offset;
        const auto header = readLocalHeader(fd, fileSize, start);
        if (!header || header->dataOffset > end)
            return ZipCode::InternalError;
        const std::uint64_t headerLength = header->dataOffset - start;
        if (!layout.place(headerLength, false, entryVolume[i], entryOffset[i]))
            return ZipCode::EntryTooBig;
        pieces.push_back({start, headerLength, {}, false});
        if (end > header->dataOffset) {
            layout.place(end - header->dataOffset, true, volume, at);
            pieces.push_back({header->dataOffset, end - header->dataOffset, {}, true});
        }
    }

    int directoryVolume = -1;
    std::uint64_t directoryOffset = 0;
    std::size_t onLastVolume = 0;
    std::vector<int> recordVolume(count);
    for (std::size_t i = 0; i < count; ++i) {
        QByteArray record = central->bytes.mid(central->spans[i].first, central->spans[i].second);
        bool wide = false;
        char *field = offsetField(record.data(), record.size(), wide);
        if (!field || wide)
            return ZipCode::InvalidMultiVolume;
        set16(record.data() + 34, std::uint16_t(entryVolume[i]));
        set32(field, std::uint32_t(entryOffset[i]));
        if (!layout.place(std::uint64_t(record.size()), false, recordVolume[i], at))
            return ZipCode::EntryTooBig;
        if (directoryVolume < 0) {
            directoryVolume = recordVolume[i];
            directoryOffset = at;
        }
        pieces.push_back({0, std::uint64_t(record.size()), record, false});
    }
    const QByteArray comment = directory->comment.left(0xffff);
    int endVolume = 0;
    std::uint64_t endAt = 0;
    if (!layout.place(22 + std::uint64_t(comment.size()), false, endVolume, endAt))
        return ZipCode::BadComment;
    if (directoryVolume < 0) {
        directoryVolume = endVolume;
        directoryOffset = endAt;
    }
    for (int v : recordVolume)
        onLastVolume += v == endVolume ? 1 : 0;
    if (layout.volumes() > maxVolumes)
        return ZipCode::InvalidMultiVolume;
    QByteArray end;
    put32(end, ZipSignature::end);
    put16(end, std::uint16_t(endVolume));
    put16(end, std::uint16_t(directoryVolume));
    put16(end, std::uint16_t(onLastVolume));
    put16(end, std::uint16_t(count));
    put32(end, std::uint32_t(directory->size));
    put32(end, std::uint32_t(directoryOffset));
    put16(end, std::uint16_t(comment.size()));
    end.append(comment);
    pieces.push_back({0, std::uint64_t(end.size()), end, false});

    // Write the volumes in order; the archive's own name is the last one moved into place.
    const int volumes = layout.volumes();
    Layout writer(volumeSize);
    std::unique_ptr<ZipArchiveFile> current;
    int currentVolume = -1;
    const auto openVolume = [&](int v) {
        if (current) {
            if (const int code = current->commitRaw())
                return code;
        }
        current =
            std::make_unique<ZipArchiveFile>(splitVolumeName(archivePath, v, volumes), QString());
        current->dropPreamble();
        currentVolume = v;
        return current->beginRaw() ? int(ZipCode::Success) : current->failureCode();
    };
    std::size_t done = 0;
    for (const Piece &piece : pieces) {
        if (sink.cancelled())
            return ZipCode::Cancelled;
        int v = 0;
        std::uint64_t offset = 0;
        writer.place(piece.length, piece.splittable, v, offset);
        std::uint64_t written = 0;
        while (written < piece.length) {
            if (v != currentVolume)
                if (const int code = openVolume(v))
                    return code;
            const std::uint64_t room = volumeSize - offset;
            const std::uint64_t n = std::min(room, piece.length - written);
            const bool ok = piece.bytes.isEmpty()
                                ? current->appendRange(fd, piece.offset + written, n)
                                : current->append(piece.bytes.constData() + written, size_t(n));
            if (!ok)
                return current->failureCode() ? current->failureCode() : ZipCode::WriteFailure;
            written += n;
            ++v;
            offset = 0;
        }
        if (++done % 256 == 0)
            sink.progress(int(done * 100 / pieces.size()));
    }
    if (currentVolume != volumes - 1 && openVolume(volumes - 1))
        return ZipCode::WriteFailure;
    const int code = current->commitRaw();
    if (code != ZipCode::Success)
        return code;
    // Volumes of an earlier, longer set under the same name would be read as part of this one.
    for (int v = volumes - 1; v < maxVolumes; ++v) {
        const QString stale = splitVolumeName(archivePath, v, maxVolumes + 1);
        if (!QFileInfo::exists(stale))
            break;
        QFile::remove(stale);
    }
    return ZipCode::Success;
}

#include "engine/SplitVolumes.h"

#include "engine/CentralDirectory.h"
#include "engine/RegularFile.h"
#include "engine/ResultCodes.h"
#include "engine/ZipSplitSet.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A set numbers its volumes in 16 bits (zip64 allows more, no writer makes them).
constexpr std::uint32_t maxVolumes = 0xFFFF;

int openRegular(const QString &path, struct stat *st, int *code)
{
    const OpenedFile opened = openRegularFile(path);
    if (opened.fd < 0) {
        *code =
            opened.notRegular ? UnzipCode::OpenArchiveFailed : unzipCodeForOpenErrno(opened.error);
        return -1;
    }
    if (::fstat(opened.fd, st) != 0) {
        ::close(opened.fd);
        *code = UnzipCode::OpenArchiveFailed;
        return -1;
    }
    return opened.fd;
}

} // namespace

VolumeSet::VolumeSet(int fd, std::uint64_t size) : volumes_{{fd, 0, size}}, size_(size)
{
    if (::fstat(fd, &lastStat_) != 0)
        lastStat_ = {};
}

VolumeSet::~VolumeSet()
{
    if (owned_)
        for (const Volume &v : volumes_)
            ::close(v.fd);
}

std::unique_ptr<VolumeSet> VolumeSet::open(const QString &path, int *code)
{
    *code = UnzipCode::Success;
    if (path.isEmpty()) {
        *code = UnzipCode::FileNotFound;
        return nullptr;
    }
    std::unique_ptr<VolumeSet> set(new VolumeSet);
    set->owned_ = true;
    struct stat last;
    const int lastFd = openRegular(path, &last, code);
    if (lastFd < 0)
        return nullptr;
    const std::uint64_t lastSize = std::uint64_t(last.st_size);
    // Not an archive at all is for the directory reader to tell.
    const std::uint32_t disk = endRecordDisk(lastFd, lastSize).value_or(0);
    if (disk >= maxVolumes) {
        ::close(lastFd);
        *code = UnzipCode::StructureInvalid;
        return nullptr;
    }
    const int count = int(disk) + 1;
    set->volumes_.reserve(std::size_t(count));
    for (int i = 0; i + 1 < count; ++i) {
        struct stat st;
        const int fd = openRegular(splitVolumeName(path, i, count), &st, code);
        if (fd < 0) {
            ::close(lastFd);
            if (*code == UnzipCode::FileNotFound)
                *code = UnzipCode::VolumeMissing;
            return nullptr; // the set closes the volumes opened so far
        }
        set->volumes_.push_back({fd, set->size_, std::uint64_t(st.st_size)});
        set->size_ += std::uint64_t(st.st_size);
    }
    set->volumes_.push_back({lastFd, set->size_, lastSize});
    set->size_ += lastSize;
    set->lastStat_ = last;
    return set;
}

bool VolumeSet::locate(std::uint64_t disk, std::uint64_t offset, std::uint64_t *at) const
{
    if (disk >= volumes_.size() || offset > volumes_[std::size_t(disk)].length)
        return false;
    *at = volumes_[std::size_t(disk)].start + offset;
    return true;
}

bool VolumeSet::read(void *buffer, std::size_t length, std::uint64_t offset) const
{
    if (volumes_.size() == 1)
        return readFully(volumes_.front().fd, buffer, length, offset);
    if (offset > size_ || size_ - offset < length)
        return false;
    // The volume holding `offset`: the last one starting at or before it.
    std::size_t i = std::size_t(std::upper_bound(volumes_.begin(), volumes_.end(), offset,
                                                 [](std::uint64_t at, const Volume &v) {
                                                     return at < v.start;
                                                 }) -
                                volumes_.begin()) -
                    1;
    auto *out = static_cast<char *>(buffer);
    while (length > 0) {
        if (i >= volumes_.size())
            return false;
        const Volume &v = volumes_[i++];
        const std::uint64_t inside = offset - v.start;
        if (inside >= v.length)
            continue; // an empty volume
        const std::size_t n = std::size_t(std::min<std::uint64_t>(length, v.length - inside));
        if (!readFully(v.fd, out, n, inside))
            return false;
        out += n;
        length -= n;
        offset += n;
    }
    return true;
}

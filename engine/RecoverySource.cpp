#include "engine/RecoverySource.h"

#include "engine/CentralDirectory.h"
#include "engine/ZipSplitSet.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int maxVolumes = 99; // .z01 to .z99

bool readWhole(const QString &path, QByteArray &into)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    into.append(file.readAll());
    return file.error() == QFile::NoError;
}

} // namespace

RecoverySource::~RecoverySource()
{
    if (mapped_)
        ::munmap(mapped_, mappedLength_);
}

int RecoverySource::open(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno ? errno : EINVAL;
        ::close(fd);
        return err;
    }
    const auto size = std::uint64_t(st.st_size);

    // A split set's last volume names its number in the end record; without one, volumes
    // beside it tell.
    int volumes = 1;
    if (const std::optional<std::uint32_t> disk = endRecordDisk(fd, size); disk && *disk > 0)
        volumes = int(std::min<std::uint32_t>(*disk, maxVolumes)) + 1;
    else if (!disk) {
        for (int v = maxVolumes; v >= 1; --v) {
            if (QFileInfo::exists(splitVolumeName(path, v - 1, maxVolumes + 1))) {
                volumes = v + 1;
                break;
            }
        }
    }

    if (volumes == 1) {
        paths_ = {path};
        starts_ = {0};
        if (size > 0) {
            mapped_ = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped_ == MAP_FAILED) {
                mapped_ = nullptr;
                const int err = errno;
                ::close(fd);
                return err;
            }
            mappedLength_ = std::size_t(size);
            data_ = static_cast<const unsigned char *>(mapped_);
        }
        size_ = size;
        ::close(fd);
        return 0;
    }
    ::close(fd);

    for (int v = 0; v < volumes; ++v) {
        const QString name = splitVolumeName(path, v, volumes);
        if (!QFileInfo::exists(name)) {
            starts_.push_back(-1);
            gaps_.push_back(std::uint64_t(joined_.size()));
            continue;
        }
        starts_.push_back(joined_.size());
        paths_.append(name);
        if (!readWhole(name, joined_))
            return EIO;
    }
    data_ = reinterpret_cast<const unsigned char *>(joined_.constData());
    size_ = std::uint64_t(joined_.size());
    return 0;
}

bool RecoverySource::crossesGap(std::uint64_t from, std::uint64_t to) const
{
    return std::any_of(gaps_.cbegin(), gaps_.cend(),
                       [&](std::uint64_t gap) { return gap > from && gap < to; });
}

std::uint64_t RecoverySource::nextGap(std::uint64_t from) const
{
    for (const std::uint64_t gap : gaps_) {
        if (gap > from)
            return gap;
    }
    return size_;
}

bool RecoverySource::volumePresent(std::uint32_t disk) const
{
    return disk < starts_.size() && starts_[disk] >= 0;
}

bool RecoverySource::locate(std::uint32_t disk, std::uint64_t offset, std::uint64_t *at) const
{
    if (!volumePresent(disk))
        return false;
    *at = std::uint64_t(starts_[disk]) + offset;
    return *at < size_;
}

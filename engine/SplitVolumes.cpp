#include "engine/SplitVolumes.h"

#include "engine/CentralDirectory.h"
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *code = unzipCodeForOpenErrno(errno);
        return -1;
    }
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        *code = UnzipCode::OpenArchiveFailed;
        return -1;
    }
    return fd;
}

} // namespace

VolumeSet::VolumeSet(int fd, std::uint64_t size) : m_volumes{{fd, 0, size}}, m_size(size)
{
    if (::fstat(fd, &m_lastStat) != 0)
        m_lastStat = {};
}

VolumeSet::~VolumeSet()
{
    if (m_owned)
        for (const Volume &v : m_volumes)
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
    set->m_owned = true;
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
    set->m_volumes.reserve(std::size_t(count));
    for (int i = 0; i + 1 < count; ++i) {
        struct stat st;
        const int fd = openRegular(splitVolumeName(path, i, count), &st, code);
        if (fd < 0) {
            ::close(lastFd);
            if (*code == UnzipCode::FileNotFound)
                *code = UnzipCode::VolumeMissing;
            return nullptr; // the set closes the volumes opened so far
        }
        set->m_volumes.push_back({fd, set->m_size, std::uint64_t(st.st_size)});
        set->m_size += std::uint64_t(st.st_size);
    }
    set->m_volumes.push_back({lastFd, set->m_size, lastSize});
    set->m_size += lastSize;
    set->m_lastStat = last;
    return set;
}

bool VolumeSet::locate(std::uint64_t disk, std::uint64_t offset, std::uint64_t *at) const
{
    if (disk >= m_volumes.size() || offset > m_volumes[std::size_t(disk)].length)
        return false;
    *at = m_volumes[std::size_t(disk)].start + offset;
    return true;
}

bool VolumeSet::read(void *buffer, std::size_t length, std::uint64_t offset) const
{
    if (m_volumes.size() == 1)
        return readFully(m_volumes.front().fd, buffer, length, offset);
    if (offset > m_size || m_size - offset < length)
        return false;
    // The volume holding `offset`: the last one starting at or before it.
    std::size_t i = std::size_t(std::upper_bound(m_volumes.begin(), m_volumes.end(), offset,
                                                 [](std::uint64_t at, const Volume &v) {
                                                     return at < v.start;
                                                 }) -
                                m_volumes.begin()) -
                    1;
    auto *out = static_cast<char *>(buffer);
    while (length > 0) {
        if (i >= m_volumes.size())
            return false;
        const Volume &v = m_volumes[i++];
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

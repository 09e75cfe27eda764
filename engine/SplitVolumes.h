#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/stat.h>

/// An archive's bytes as one run: a single file, or the volumes of a split set (name.z01,
/// name.z02, ..., name.zip) one after another. Each volume is opened once and read with pread,
/// so threads may share a set.
class VolumeSet
{
public:
    /// Opens the archive at `path`, and the volumes before it when its end record says it is the
    /// last volume of a split set. On failure returns null and sets `*code` to an UnzipCode
    /// (VolumeMissing when a volume of the set is not there).
    static std::unique_ptr<VolumeSet> open(const QString &path, int *code);

    /// A set of the one file open on `fd` (`size` bytes); the descriptor stays the caller's.
    VolumeSet(int fd, std::uint64_t size);
    ~VolumeSet();
    VolumeSet(const VolumeSet &) = delete;
    VolumeSet &operator=(const VolumeSet &) = delete;

    std::size_t count() const { return volumes_.size(); }
    bool isSplit() const { return volumes_.size() > 1; }
    /// Bytes of all volumes together.
    std::uint64_t size() const { return size_; }
    /// The descriptor of volume `index`.
    int fd(std::size_t index) const { return volumes_[index].fd; }
    /// Where volume `index` starts in the run, and its length.
    std::uint64_t start(std::size_t index) const { return volumes_[index].start; }
    std::uint64_t length(std::size_t index) const { return volumes_[index].length; }
    /// The place in the run of byte `offset` of volume `disk`; false when that volume has no
    /// such byte (one past its end counts as the start of the next).
    bool locate(std::uint64_t disk, std::uint64_t offset, std::uint64_t *at) const;
    /// Reads `length` bytes at `offset` of the run, across volumes; false on a short read.
    bool read(void *buffer, std::size_t length, std::uint64_t offset) const;
    /// The last volume as it was when opened (file identity and time).
    const struct stat &lastStat() const { return lastStat_; }

private:
    struct Volume
    {
        int fd = -1;
        std::uint64_t start = 0;
        std::uint64_t length = 0;
    };
    VolumeSet() = default;
    bool owned_ = false;
    std::vector<Volume> volumes_;
    std::uint64_t size_ = 0;
    struct stat lastStat_
    {
    };
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

/// The bytes of an archive to recover, as one run: the file mapped into memory, or the volumes
/// of a split set that are present, one after another. Where a volume is missing the run has a
/// gap: data that would cross it cannot be had.
class RecoverySource
{
public:
    RecoverySource() = default;
    ~RecoverySource();
    RecoverySource(const RecoverySource &) = delete;
    RecoverySource &operator=(const RecoverySource &) = delete;

    /// Opens `path` and, when it is the last volume of a split set (by its end record, or by
    /// volumes beside it), the volumes before it. Returns an errno value, 0 on success.
    int open(const QString &path);

    const unsigned char *data() const { return data_; }
    std::uint64_t size() const { return size_; }
    /// Every volume's path, the archive's own last; one entry for a single file.
    const QStringList &volumePaths() const { return paths_; }
    bool isSplit() const { return starts_.size() > 1; }
    /// Volumes the set should have, present or not.
    int volumeCount() const { return int(starts_.size()); }
    bool missingVolumes() const { return !gaps_.empty(); }
    /// True when [from, to) runs over a missing volume.
    bool crossesGap(std::uint64_t from, std::uint64_t to) const;
    /// The first gap at or after `from`, or the run's size.
    std::uint64_t nextGap(std::uint64_t from) const;
    /// Where byte `offset` of volume `disk` lies in the run; false when that volume is missing.
    bool locate(std::uint32_t disk, std::uint64_t offset, std::uint64_t *at) const;
    bool volumePresent(std::uint32_t disk) const;

private:
    const unsigned char *data_ = nullptr;
    std::uint64_t size_ = 0;
    void *mapped_ = nullptr;
    std::size_t mappedLength_ = 0;
    QByteArray joined_;
    QStringList paths_;
    std::vector<std::int64_t> starts_; // per volume; -1 when it is missing
    std::vector<std::uint64_t> gaps_;
};

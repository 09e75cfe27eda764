#pragma once

#include <zip.h>

#include <cstdint>

struct CdEntry;
class VolumeSet;

/// libzip opens no split set. For an entry that needs libzip (encrypted, or a method of
/// libzip's), this opens a one-entry archive that libzip can read: the entry's own local header
/// and data, read in place from the volumes, followed by a directory written for that entry.
/// `localOffset` and `dataOffset` are places in the run of all volumes; the data must lie
/// inside the run. The archive's only entry has index 0. On failure returns null and sets
/// `*code` to an UnzipCode. The volumes must outlive the archive; free it with zip_discard.
zip_t *openSplitEntry(const VolumeSet &volumes, const CdEntry &entry, std::uint64_t localOffset,
                      std::uint64_t dataOffset, int *code);

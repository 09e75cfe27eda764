#pragma once

#include <QString>

#include <cstdint>

class ZipSink;

/// The size of one volume of a split set: a high-density diskette.
constexpr std::uint64_t diskVolumeSize = 1457664;
/// The smallest volume a set may have: room for any header, as other tools ask too.
constexpr std::uint64_t minVolumeSize = 65536;
/// The largest: offsets within a volume are 32-bit.
constexpr std::uint64_t maxVolumeSize = 0xffffffffu;

/// Cuts the complete archive `single` into a split set for `archivePath`: name.z01, name.z02,
/// ... and the last volume under the archive's own name. Headers never straddle two volumes.
/// Each volume is written to a temporary file and moved into place; the archive's own name is
/// replaced last. Returns a ZipCode (InvalidMultiVolume for an archive that needs zip64).
int writeSplitSet(const QString &single, const QString &archivePath, std::uint64_t volumeSize,
                  ZipSink &sink);

/// The name of volume `index` (from 0) of a set of `count` for `archivePath`.
QString splitVolumeName(const QString &archivePath, int index, int count);

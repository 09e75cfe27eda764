#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

/// Volume sizes of a split set: the sizes offered, and the reading of one typed in.
namespace VolumeSize {

struct Preset
{
    const char *text;
    qint64 bytes;
};

/// The sizes offered, the diskette's first: "1.44 MB" is its 1440 KB, the others binary units.
inline constexpr std::array<Preset, 4> presets = {{
    {"1.44 MB", 1457664},
    {"100 MB", 100LL << 20},
    {"700 MB", 700LL << 20},
    {"4 GB", (4LL << 30) - 1}, // the largest a volume may be
}};

/// The bytes `text` gives: an offered size's text, or a number (a fraction allowed) and a unit
/// of B, KB, MB or GB (1 KB = 1024 bytes; no unit means bytes). Nothing for any other text and
/// for a size outside 64 KB to 4 GB.
std::optional<qint64> parse(const QString &text);

} // namespace VolumeSize

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

/// The two memory figures the About box shows.
struct MemoryFigures
{
    quint64 totalBytes = 0; ///< physical memory
    int percentInUse = 0;   ///< share of it in use, 0 to 100
};

/// Reads the figures from the text of /proc/meminfo (MemTotal and MemAvailable, or MemFree
/// where MemAvailable is missing). Unreadable text gives zeros.
MemoryFigures parseMeminfo(const QByteArray &text);
/// The figures of this system; zeros where they cannot be read.
MemoryFigures systemMemoryFigures();

/// A number with the pattern "00,000": thousands separated by commas, at least five digits.
QString formatThousands(quint64 value);

#pragma once

// What the fuzz targets share: a stop with the broken rule named, and a folder of the process's
// own for the files an input becomes.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

inline void check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

/// A fresh folder under the temporary folder. libFuzzer ends with exit(): it goes then.
inline QTemporaryDir *workFolder(const char *prefix = "tw-fuzz")
{
    static QTemporaryDir *folder = nullptr;
    folder = new QTemporaryDir(QDir::tempPath() + QLatin1Char('/') + QLatin1String(prefix) +
                               QLatin1String("-XXXXXX"));
    std::atexit([] { delete folder; });
    check(folder->isValid(), "no temporary folder");
    return folder;
}

} // namespace Fuzz

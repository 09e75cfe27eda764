#pragma once

#include <QString>

#include <cstdint>
#include <optional>

/// Bytes an ordinary user may still write on the file system that holds `folder`, or on its
/// nearest existing parent when the folder is still to be made; nullopt when nobody can say.
/// The environment variable TARNWICK_TEST_FREE_BYTES, set only by the tests, stands in for the
/// figure (a small file system cannot be mounted there without root).
std::optional<std::uint64_t> freeSpace(const QString &folder);

#pragma once

#include <QString>

#include <functional>

class ZipArchiveFile;
class ZipSink;

/// Returned when the archive's layout is one the raw path leaves to libzip.
constexpr int rawDeleteNotHandled = -1;

/// Deletes the entries whose stored name `named` chooses (asked once for each entry, in the
/// directory's order, so that it can tell twins apart) by copying every other entry byte for
/// byte (local header, data, descriptor) and writing the directory anew with moved offsets.
/// libzip would re-read and re-write each kept entry's header; this copies runs of adjacent
/// kept entries with copy_file_range (through a 1 MiB buffer across file systems), never
/// holding more of the archive in memory than its directory and one window of headers. Returns a
/// ZipCode, or rawDeleteNotHandled (nothing written) for archives on several disks, entries that
/// overlap or a directory that does not match its records.
int deleteEntriesRaw(ZipArchiveFile &file, const std::function<bool(const QString &)> &named,
                     ZipSink &sink);

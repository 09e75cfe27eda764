#pragma once

#include <QByteArray>
#include <QString>

#include "engine/CentralDirectory.h"

#include <zip.h>

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/// The archive file as libzip sees it: reads come from the original, writes go to a private
/// temporary file (in the archive's folder, or in a folder of the caller's), and finish() moves
/// that file over the original only after libzip has written all of it. Until then the original
/// is never touched. The temporary file has no name until it is complete (O_TMPFILE) where the
/// file system allows; else a named one, marked as ours, that a killed run may leave: the next
/// finish() of any archive in that folder removes it when no run holds it.
class ZipArchiveFile
{
public:
    /// tempFolder empty: the temporary file goes beside the archive.
    ZipArchiveFile(const QString &archivePath, const QString &tempFolder);
    ~ZipArchiveFile();
    ZipArchiveFile(const ZipArchiveFile &) = delete;
    ZipArchiveFile &operator=(const ZipArchiveFile &) = delete;

    /// The path written in the end: links to the archive are resolved, so the link stays.
    QString archivePath() const { return path_; }
    bool exists() const { return exists_; }
    /// An existing archive that its mode keeps from being written, even by root: it is left
    /// alone rather than replaced.
    bool readOnly() const { return readOnly_; }

    /// Bytes before the first entry (a self-extracting program, say); 0 for a plain archive.
    /// They are copied in front of the new archive, whose offsets count them, as the old did.
    std::uint64_t preamble() const { return preamble_; }

    /// Writes the new file without the old one's preamble.
    void dropPreamble() { preamble_ = 0; }

    /// The temporary file libzip wrote, while written() holds (a /proc path while it has no
    /// name), to open.
    QString writtenPath() const;

    /// The archive's directory as read when this object was made; empty when it has none.
    const std::optional<CentralDirectory> &directory() const { return directory_; }

    /// A libzip source over the file, for zip_open_from_source(); this object outlives it.
    zip_source_t *source(zip_error_t *error);

    /// True when libzip asked to remove the archive (no entries left).
    bool removeRequested() const { return removeRequested_; }

    /// A result code for a failure inside the source, 0 when there was none.
    int failureCode() const { return failureCode_; }

    /// Writes an archive without entries (only the end record and the comment) as the new file.
    int writeEmpty(const QByteArray &comment);

    /// True when libzip wrote a new archive (it writes nothing when nothing changed).
    bool written() const { return committed_ && writeFd_ >= 0; }

    /// Writing without libzip: begin (the preamble is copied first), append bytes or a range
    /// of another file, then commitRaw() moves the result into place like finish().
    bool beginRaw() { return beginWrite(); }
    bool append(const char *data, size_t length) { return writeAt(data, length); }
    /// Copies inside the kernel where it can (one file system), else through a buffer of
    /// 1 MiB: the memory used does not grow with `length`.
    bool appendRange(int fd, std::uint64_t offset, std::uint64_t length);
    std::uint64_t position() const { return writePos_; }
    int commitRaw();
    /// Finishes the raw file without moving it, for a caller that moves other files first;
    /// finish() then moves it into place.
    bool completeRaw();

    /// After a successful zip_close(): moves the new archive into place. Returns a ZipCode.
    int finish();

    /// Whether a file is the original archive or one of our temporary files.
    bool isOwnFile(dev_t device, ino_t inode) const;

private:
    static zip_int64_t callback(void *self, void *data, zip_uint64_t length, zip_source_cmd_t cmd);
    zip_int64_t handle(void *data, zip_uint64_t length, zip_source_cmd_t cmd);
    bool beginWrite();
    bool startFile(int fd, const QString &path);
    bool nameTemp();
    bool copyPreamble();
    bool flush();
    bool writeAt(const char *data, size_t length);
    void dropTemp();
    void cleanStale(const QString &folder) const;
    QString tempPrefix() const;
    int moveIntoPlace();
    void keepOwnerAndMode();

    QString path_;
    QString tempFolder_;
    bool exists_ = false;
    mode_t mode_ = 0644;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    bool readOnly_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::uint64_t preamble_ = 0;
    std::optional<CentralDirectory> directory_;

    int readFd_ = -1;
    zip_uint64_t readSize_ = 0;
    zip_uint64_t readPos_ = 0;
    QByteArray window_; // read ahead from windowStart_
    zip_uint64_t windowStart_ = 0;
    zip_stat_t stat_;
    bool statDone_ = false;

    int writeFd_ = -1;
    QString tempPath_; // empty while the file has no name
    dev_t tempDevice_ = 0;
    ino_t tempInode_ = 0;
    zip_uint64_t writePos_ = 0;  // where the next byte goes
    zip_uint64_t writeSize_ = 0; // bytes in the file, buffer included
    QByteArray buffer_;
    zip_uint64_t bufferStart_ = 0;
    bool kernelCopy_ = true;             // until copy_file_range refuses this file
    std::unique_ptr<char[]> copyBuffer_; // for appendRange without it
    bool committed_ = false;
    bool removeRequested_ = false;
    int failureCode_ = 0;
    zip_error_t error_;
};

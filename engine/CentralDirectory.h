#pragma once

#include "engine/ZipMethod.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

class VolumeSet;

/// One record of an archive's central directory, as stored (zip64 values already applied).
/// Kept small: a directory holds one per entry, hundreds of thousands in a large archive.
struct CdEntry
{
    /// Name bytes as stored in the central header. They point into the directory's `names`
    /// (no allocation per entry), so they stay valid while that directory, or a copy, lives.
    QByteArray rawName;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    std::int64_t unixMtime = 0; ///< from an extended-timestamp or NTFS field, if hasUnixMtime
    std::uint32_t crc = 0;
    std::uint32_t externalAttributes = 0;
    std::uint16_t versionMadeBy = 0;
    std::uint16_t flags = 0;  ///< general-purpose bit flags
    std::uint16_t method = 0; ///< ZIP compression method number
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    /// Bytes of the UTF-8 name of a valid Unicode-path extra field (0: none). They follow
    /// rawName's bytes in the directory's `names`.
    std::uint16_t unicodeNameLength = 0;
    std::uint16_t aesMethod = 0;  ///< the real method from the WinZip AES extra field, if any
    std::uint8_t aesStrength = 0; ///< WinZip AES key strength 1..3 from its extra field, else 0
    std::uint8_t aesVersion = 0;  ///< 1 (AE-1, CRC kept) or 2 (AE-2, no CRC) from that field
    bool hasUnixMtime = false;

    bool utf8Flag() const { return flags & 0x0800; }
    bool encrypted() const { return flags & 0x0001; }
    bool hasDataDescriptor() const { return flags & 0x0008; }
    int hostSystem() const { return versionMadeBy >> 8; }
    bool isDirectory() const;
    bool isSymlink() const;
    /// Permission bits stored by a Unix host (without set-user-ID, set-group-ID, sticky), or -1.
    int unixPermissions() const;
    /// The name as Unicode: UTF-8 when flagged or given by a Unicode-path field; other names in
    /// the chosen code page (NameCodePage), or when it is Automatic: unflagged names from non-DOS
    /// hosts that are valid UTF-8 as UTF-8, all others as code page 437.
    QString name() const;
    /// The name of a valid Unicode-path extra field, else empty.
    QString unicodeName() const;
    /// Modification time as seconds since the epoch (extra fields first, else local DOS time).
    std::int64_t modificationTime() const;
};

/// The whole central directory and where it sits in the file.
struct CentralDirectory
{
    std::vector<CdEntry> entries;
    /// Every entry's name bytes (and Unicode-path name after them), back to back; never
    /// changed once read.
    QByteArray names;
    /// Offsets are places in the run of all volumes together (see VolumeSet).
    std::uint64_t offset = 0;    ///< first byte of the central directory
    std::uint64_t size = 0;      ///< bytes up to (not including) the end records
    std::uint64_t endOffset = 0; ///< first byte of the end records (zip64 ones included)
    QByteArray comment;
    std::size_t volumes = 1; ///< more than 1 for a split set
    // The file (the last volume of a set) as it was when read, so that a later user can tell
    // whether it still matches; fileSize counts every volume.
    std::uint64_t fileSize = 0;
    std::uint64_t device = 0, inode = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0;
};

/// The part of a local header the extractor needs.
struct LocalHeader
{
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    QByteArray rawName;
    std::uint64_t dataOffset = 0; ///< first byte of the entry's (compressed) data
};

/// A local header parsed in place: `name` points into the bytes it was parsed from.
struct LocalHeaderView
{
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    const unsigned char *name = nullptr;
    std::size_t nameLength = 0;
    std::uint64_t dataOffset = 0;
};

namespace CentralDirectoryError {
enum : int { None = 0, NotAnArchive = 1, Damaged = 2, Truncated = 3, ReadFailed = 4 };
}

/// Reads the central directory of the archive open on `fd` (`fileSize` bytes). Every length and
/// offset is checked against the file, so hostile input gives an error, never a wild read.
/// On failure returns nothing and sets `*error` to a CentralDirectoryError value.
std::optional<CentralDirectory> readCentralDirectory(int fd, std::uint64_t fileSize, int *error);

/// The same over a set of volumes: the directory may span volumes, and every offset in the
/// result is a place in the run of all volumes. A lone volume of a split set is Damaged.
std::optional<CentralDirectory> readCentralDirectory(const VolumeSet &volumes, int *error);

/// Takes a directory's entries one at a time as they are read (visitCentralDirectory).
class DirectoryVisitor
{
public:
    virtual ~DirectoryVisitor() = default;
    /// Before the first entry: how many there are, and a bound of all their name bytes.
    virtual void begin(std::size_t count, std::size_t nameBytes) = 0;
    /// The next entry. Its rawName, with the Unicode-path name's bytes right after it, is valid
    /// only during the call.
    virtual void entry(const CdEntry &entry) = 0;
};

/// Reads the directory as readCentralDirectory does but keeps no entry: each goes to `visitor`,
/// and `*summary` gets the rest (where the directory is, its comment, the file it came from).
/// False on failure, with `*error` set.
bool visitCentralDirectory(const VolumeSet &volumes, DirectoryVisitor &visitor,
                           CentralDirectory *summary, int *error);

/// The volume number in the end record of the archive open on `fd`: 0 for a single archive,
/// N for the last volume of a split set of N + 1; nothing when there is no end record.
std::optional<std::uint32_t> endRecordDisk(int fd, std::uint64_t fileSize);

/// Reads the local header at `offset`; nothing when it is missing, damaged or runs past the file.
std::optional<LocalHeader> readLocalHeader(int fd, std::uint64_t fileSize, std::uint64_t offset);

/// Parses a local header from `available` bytes read at `offset`. Nothing when it is damaged or
/// runs past the file; also nothing, with `*incomplete` set, when more bytes are needed.
std::optional<LocalHeader> parseLocalHeader(const unsigned char *bytes, std::size_t available,
                                            std::uint64_t offset, std::uint64_t fileSize,
                                            bool *incomplete);

/// The same parse without copying the name.
std::optional<LocalHeaderView> parseLocalHeaderView(const unsigned char *bytes,
                                                    std::size_t available, std::uint64_t offset,
                                                    std::uint64_t fileSize, bool *incomplete);

/// Decodes code page 437 bytes.
QString fromCodePage437(const QByteArray &bytes);

/// Reads `length` bytes at `offset` fully; false on a short read or an error.
bool readFully(int fd, void *buffer, std::size_t length, std::uint64_t offset);

#pragma once

// Result codes of both archive controls, and the one place that turns what libzip, the system
// (errno) and the engine's own readers report into them. A code's number is its index in the
// control's message table and the value the host reads from the result property, so the
// numbers never change; the enums convert to int where they travel through a property.

class QString;

namespace UnzipCode {
/// Codes of the unzip control. Codes from 60 on are the engine's own, for problems the
/// table of the control has no text for.
enum Code : int {
    Success = 0,
    UnexpectedEnd = 2,
    StructureInvalid = 3,
    OutOfMemory = 4,
    MemoryExhausted = 5, ///< the table's second text for lack of memory; the engine reports 4
    FileNotFound = 9,
    NoFiles = 11,
    IndexOutOfBounds = 25,
    CreateOutputFailed = 28,
    OpenArchiveFailed = 29,
    BadCrc = 39,
    AppCancelled = 40,
    SkippedEncrypted = 41,
    UnknownMethod = 42,
    BadPassword = 44,
    Busy = 45, ///< an action was stored while another one ran
    VolumeId = 46,
    CommandSyntax = 47,
    Cancelled = 48,
    Skipped = 49,
    DiskFull = 50,
    FirstEngineCode = 60,
    NameOutside = 60,           ///< entry name would land outside the destination; skipped
    LinkOutside = 61,           ///< link target outside the destination; written as a plain file
    NameMismatch = 62,          ///< local and central names differ; the central name was used
    NameInvalid = 63,           ///< entry name unusable (NUL character, nothing left); skipped
    VolumeMissing = 64,         ///< a volume before the last one of a split set is not there
    SplitEntryUnsupported = 65, ///< encrypted or other-method entry of a split set; skipped
    ReplacesArchive = 66,       ///< entry's file would replace the archive being read; skipped
    SameName = 67,              ///< a later entry of the same name replaced this one
    FileFolderClash = 68,       ///< a file and a folder of one name; the later entry left out
    LinkTooLong = 69,           ///< link target longer than the system allows; skipped
    LastEngineCode = 69,
};
} // namespace UnzipCode

namespace ZipCode {
/// Codes of the zip control.
enum Code : int {
    Success = 0,
    Busy = 1,             ///< an action was stored while another one ran
    UnexpectedEnd = 2,    ///< the archive is cut short
    StructureInvalid = 3, ///< the archive (or the file named as one) cannot be read as a zip
    OutOfMemory = 4,
    InternalError = 5,
    EntryTooBig = 6,
    BadComment = 7, ///< the comment is longer than an archive can hold
    ArchiveInvalid = 8,
    Cancelled = 9,         ///< requestCancel() stopped the action
    TempFileFailure = 10,  ///< the temporary file could not be made or moved into place
    InputReadFailure = 11, ///< a file went away or failed while it was read
    NothingToDo = 12,      ///< nothing matched, nothing was newer, nothing to delete
    MissingArchive = 13,   ///< freshen or delete on an archive that is not there
    WriteFailure = 14,     ///< writing failed (disk full); the original is untouched
    CreateFailed = 15, ///< no file beside the archive could be made, or the archive is read-only
    InvalidParameters = 16, ///< unknown action, bad level, no password, repeated names...
    NotCompleted = 17,      ///< the user declined a question
    FileNotFound = 18,      ///< a named file is missing or unreadable
    MediaError = 19,
    InvalidMultiVolume = 20, ///< the multiple-disk property asks for something unsupported
    MultiVolumeUsage = 21,
    LastCode = 21,
    // The engine's own codes, past the table's.
    FirstEngineCode = 60,
    ArchiveInUse = 60, ///< another writer held the archive for the whole wait
    LastEngineCode = 60,
};
} // namespace ZipCode

// Unzip control.

/// A libzip error while an entry is read or opened; data errors of an encrypted entry mean a
/// wrong password.
UnzipCode::Code unzipCodeForLibzipError(int zipError, bool encrypted);

/// A failed zip_open of an archive whose directory this engine already read.
UnzipCode::Code unzipCodeForZipOpenError(int zipError);

/// A directory the engine's own reader could not read (a CentralDirectoryError value other
/// than NotAnArchive, whose meaning depends on the file's first bytes).
UnzipCode::Code unzipCodeForDirectoryError(int error);

/// A file that neither the directory reader nor libzip takes for an archive: one that starts
/// with an entry's header but has no directory at its end was cut short.
UnzipCode::Code unzipCodeForNotAnArchive(const QString &path);

/// An archive (or volume) the system would not open for reading.
UnzipCode::Code unzipCodeForOpenErrno(int error);

/// A file or folder of the extraction the system would not make or write.
UnzipCode::Code unzipCodeForWriteErrno(int error);

/// Failures to open or read the archive itself: their detail names the archive.
bool isArchiveOpenFailure(int code);

// Zip control.

/// A libzip error of opening, writing or closing an archive.
ZipCode::Code zipCodeForLibzipError(int zipError);

/// A system error of writing the new archive or its temporary file.
ZipCode::Code zipCodeForWriteErrno(int error);

/// Results that are no failure of a file: a declined question, nothing to do, a cancel, bad
/// parameters or a refused store. Others name the archive when no file was named.
bool isZipFailureOfNoFile(int code);

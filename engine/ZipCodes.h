#pragma once

// Result codes of the zip control: the indices of the zip message table.
namespace ZipCode {
enum : int {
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
};
} // namespace ZipCode

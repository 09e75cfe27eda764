#pragma once

// Result codes of the unzip control. The numbers are the indices of the unzip message table;
// codes from 60 on are the engine's own, for problems the table has no text for.
namespace UnzipCode {
enum : int {
    Success = 0,
    UnexpectedEnd = 2,
    StructureInvalid = 3,
    OutOfMemory = 4,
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
    Busy = 45,
    VolumeId = 46,
    CommandSyntax = 47,
    Cancelled = 48,
    Skipped = 49,
    DiskFull = 50,
    // The engine's own codes start here; their texts are in engine/EngineMessages.h.
    FirstEngineCode = 60,
    NameOutside = 60,           ///< entry name would land outside the destination; skipped
    LinkOutside = 61,           ///< link target outside the destination; written as a plain file
    NameMismatch = 62,          ///< local and central names differ; the central name was used
    NameInvalid = 63,           ///< entry name unusable (NUL character, nothing left); skipped
    VolumeMissing = 64,         ///< a volume before the last one of a split set is not there
    SplitEntryUnsupported = 65, ///< encrypted or other-method entry of a split set; skipped
    ReplacesArchive = 66,       ///< entry's file would replace the archive being read; skipped
    LastEngineCode = 66,
};
} // namespace UnzipCode

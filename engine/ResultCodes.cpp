#include "engine/ResultCodes.h"

#include "engine/CentralDirectory.h"

#include <QFile>

#include <zip.h>

#include <cerrno>

UnzipCode::Code unzipCodeForLibzipError(int zipError, bool encrypted)
{
    switch (zipError) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return UnzipCode::BadPassword;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return encrypted ? UnzipCode::BadPassword : UnzipCode::BadCrc;
    case ZIP_ER_ENCRNOTSUPP:
        return UnzipCode::SkippedEncrypted;
    case ZIP_ER_COMPNOTSUPP:
        return UnzipCode::UnknownMethod;
    case ZIP_ER_MEMORY:
        return UnzipCode::OutOfMemory;
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return UnzipCode::UnexpectedEnd;
    default:
        return UnzipCode::StructureInvalid;
    }
}

UnzipCode::Code unzipCodeForZipOpenError(int zipError)
{
    switch (zipError) {
    case ZIP_ER_NOENT:
        return UnzipCode::FileNotFound;
    case ZIP_ER_MEMORY:
        return UnzipCode::OutOfMemory;
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_NOZIP:
        return UnzipCode::StructureInvalid;
    default:
        return UnzipCode::OpenArchiveFailed;
    }
}

UnzipCode::Code unzipCodeForDirectoryError(int error)
{
    switch (error) {
    case CentralDirectoryError::Truncated:
        return UnzipCode::UnexpectedEnd;
    case CentralDirectoryError::Damaged:
        return UnzipCode::StructureInvalid;
    default:
        return UnzipCode::OpenArchiveFailed;
    }
}

UnzipCode::Code unzipCodeForOpenErrno(int error)
{
    return error == ENOENT || error == ENOTDIR ? UnzipCode::FileNotFound
                                               : UnzipCode::OpenArchiveFailed;
}

UnzipCode::Code unzipCodeForWriteErrno(int error)
{
    return error == ENOSPC || error == EDQUOT ? UnzipCode::DiskFull : UnzipCode::CreateOutputFailed;
}

namespace {
bool startsWithLocalHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(4) == QByteArrayLiteral("PK\x03\x04");
}
} // namespace

UnzipCode::Code unzipCodeForNotAnArchive(const QString &path)
{
    return startsWithLocalHeader(path) ? UnzipCode::UnexpectedEnd : UnzipCode::OpenArchiveFailed;
}

bool isArchiveOpenFailure(int code)
{
    return code == UnzipCode::FileNotFound || code == UnzipCode::UnexpectedEnd ||
           code == UnzipCode::StructureInvalid || code == UnzipCode::OpenArchiveFailed;
}

ZipCode::Code zipCodeForLibzipError(int zipError)
{
    switch (zipError) {
    case ZIP_ER_OK:
        return ZipCode::Success;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
        return ZipCode::StructureInvalid;
    case ZIP_ER_EOF:
        return ZipCode::UnexpectedEnd;
    case ZIP_ER_MEMORY:
        return ZipCode::OutOfMemory;
    case ZIP_ER_WRITE:
        return ZipCode::WriteFailure;
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
        return ZipCode::TempFileFailure;
    case ZIP_ER_READ:
        return ZipCode::InputReadFailure;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
        return ZipCode::FileNotFound;
    case ZIP_ER_CANCELLED:
        return ZipCode::Cancelled;
    case ZIP_ER_MULTIDISK:
        return ZipCode::MultiVolumeUsage;
    case ZIP_ER_INTERNAL:
        return ZipCode::InternalError;
    default:
        return ZipCode::NotCompleted;
    }
}

ZipCode::Code zipCodeForWriteErrno(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO
               ? ZipCode::WriteFailure
               : ZipCode::TempFileFailure;
}

bool isZipFailureOfNoFile(int code)
{
    return code == ZipCode::NotCompleted || code == ZipCode::NothingToDo ||
           code == ZipCode::Cancelled || code == ZipCode::InvalidParameters ||
           code == ZipCode::Busy;
}

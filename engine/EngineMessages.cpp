#include "engine/EngineMessages.h"

#include "engine/UnzipCodes.h"

QString engineMessage(int code)
{
    switch (code) {
    case UnzipCode::NameOutside:
        return QStringLiteral("Entry name outside the destination, skipped");
    case UnzipCode::LinkOutside:
        return QStringLiteral("Link target outside the destination, stored as a file");
    case UnzipCode::NameMismatch:
        return QStringLiteral("Entry names differ between headers, central name used");
    case UnzipCode::NameInvalid:
        return QStringLiteral("Entry name not usable, skipped");
    case UnzipCode::VolumeMissing:
        return QStringLiteral("Volume missing from a split set");
    case UnzipCode::SplitEntryUnsupported:
        return QStringLiteral("Encrypted or unusually packed entry in a split set, skipped");
    case UnzipCode::ReplacesArchive:
        return QStringLiteral("Entry would replace the archive being read, skipped");
    default:
        return QString();
    }
}

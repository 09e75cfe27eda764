#pragma once

#include <QString>

/// Texts the forms fill in at run time (captions and fixed texts live in the .ui files).
namespace FormText {
inline const QString memoryAvailable = QStringLiteral("Physical Memory Available to Windows:  ");
inline const QString kilobytes = QStringLiteral(" KB");
inline const QString memoryInUse = QStringLiteral("Physical Memory Currently In Use:  ");
inline const QString percent = QStringLiteral("%");
/// The dialog's own Cancel or Close while a run it started goes on.
inline const QString runCancelButton = QStringLiteral("Cancel");

/// Form3's question for a destination that does not exist.
inline QString createQuestion(const QString &destination)
{
    return QLatin1Char('"') + destination +
           QStringLiteral("\" does not exist. Do you wish to create it?");
}
/// The Always window's question, about the archive named `archiveName`.
inline QString extractAllQuestion(const QString &archiveName)
{
    return QStringLiteral("There are no files selected for extraction. Would you like to extract "
                          "the entire contents of \"") +
           archiveName + QStringLiteral("\" ?");
}
/// A password typed in an options dialog that could not be stored protected (no usable key).
inline const QString passwordNotStored = QStringLiteral(
    "The password could not be stored protected, so it was not stored. Everything else was saved.");
/// Zip Options' answer to a volume size it cannot read, or one too small or too large.
inline QString volumeSizeRefused(const QString &typed)
{
    return QLatin1Char('"') + typed +
           QStringLiteral("\" is not a volume size. Type a size from 64 KB to 4 GB with its unit, "
                          "such as 250 KB or 1.5 MB.");
}
} // namespace FormText

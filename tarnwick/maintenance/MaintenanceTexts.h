#pragma once

#include "platform/ProgramName.h"

#include <QString>

/// Texts of the archive maintenance commands that the user sees. The test and the repair end
/// with the extraction run's "no problem" text (ExtractText::archiveIntact).
namespace MaintenanceText {
/// Before the zip table's text when a repair fails, as the test's own failure reads.
inline const QString repairFailed = QStringLiteral("UNZIP error: ");
inline const QString commentCaption = QStringLiteral("Comment: ");
inline const QString renameTitle = QStringLiteral("Tarnwick: Rename ");
inline const QString renameDefaultExt = QStringLiteral("zip");
inline const QString alreadyExists = QStringLiteral(" already exists!");
/// When the file system refuses the rename; %1 the archive, %2 the new name.
inline const QString renameRefused = QStringLiteral("%1 could not be renamed to %2.");
inline const QString pathInfoCaption = QLatin1String(ProgramName) + QLatin1String(": ");
} // namespace MaintenanceText

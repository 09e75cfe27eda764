#pragma once

#include "platform/ProgramName.h"

#include <QCoreApplication>
#include <QString>

/// Texts of the archive maintenance commands that the user sees. The test and the repair end
/// with the extraction run's "no problem" text (ExtractText::archiveIntact).
class MaintenanceText
{
    Q_DECLARE_TR_FUNCTIONS(MaintenanceText)

public:
    /// Before the zip table's text when a repair fails, as the test's own failure reads.
    static QString repairFailed() { return tr("UNZIP error: "); }
    static QString commentCaption() { return tr("Comment: "); }
    static QString renameTitle() { return tr("Tarnwick: Rename "); }
    static inline const QString renameDefaultExt = QStringLiteral("zip");
    static QString alreadyExists() { return tr(" already exists!"); }
    /// When the file system refuses the rename; %1 the archive, %2 the new name.
    static QString renameRefused() { return tr("%1 could not be renamed to %2."); }
    static inline const QString pathInfoCaption = QLatin1String(ProgramName) + QLatin1String(": ");
};

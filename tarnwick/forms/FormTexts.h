#pragma once

#include <QString>

/// Texts the forms fill in at run time (captions and fixed texts live in the .ui files).
namespace FormTexts {
inline const QString memoryAvailable = QStringLiteral("Physical Memory Available to Windows:  ");
inline const QString kilobytes = QStringLiteral(" KB");
inline const QString memoryInUse = QStringLiteral("Physical Memory Currently In Use:  ");
inline const QString percent = QStringLiteral("%");
} // namespace FormTexts

#pragma once

#include <QString>

/// Texts of the extract programs' window that the user sees.
namespace SpillText {
inline const QString cancelButton = QStringLiteral("Cancel");
} // namespace SpillText

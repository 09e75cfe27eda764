#pragma once

#include <QString>

/// Texts of the frame that the user sees.
namespace FrameText {
inline const QString cancelButton = QStringLiteral("Cancel");
inline const QString stopRunningAction =
    QStringLiteral("An action is still running.\nDo you want to stop it?");
} // namespace FrameText

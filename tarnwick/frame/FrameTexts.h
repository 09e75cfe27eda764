#pragma once

#include <QString>

/// Texts of the frame that the user sees.
namespace FrameText {
inline const QString cancelButton = QStringLiteral("Cancel");
inline const QString stopRunningAction =
    QStringLiteral("An action is still running.\nDo you want to stop it?");
/// The status line while a run goes on: %1 the entry, %2 the time left.
inline const QString entryAndTimeLeft = QStringLiteral("%1 (%2)");
inline const QString underAMinuteLeft = QStringLiteral("Less than 1 min left");
/// %1 minutes.
inline const QString minutesLeft = QStringLiteral("About %1 min left");
/// %1 hours, %2 minutes.
inline const QString hoursLeft = QStringLiteral("About %1 h %2 min left");
/// The help window without its pages: %1 the installed folder, %2 the build's.
inline const QString helpPagesMissing =
    QStringLiteral("The help pages cannot be found. Tarnwick looks for them in %1 and in %2.");
} // namespace FrameText

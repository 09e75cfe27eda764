#pragma once

#include <QString>

/// Texts of the printed listing and of its messages.
namespace PrintText {
/// The heading starts with this; blanks and today's date follow.
inline const QString headingTitle = QStringLiteral("Tarnwick V2.6");
inline const QString noDefaultPrinter =
    QStringLiteral("There is no default printer set up, so the listing cannot be printed.\n"
                   "Set up a printer and try again.");
inline const QString printFailed = QStringLiteral("The listing could not be printed.\n"
                                                  "Check that the printer is ready and try again.");
} // namespace PrintText

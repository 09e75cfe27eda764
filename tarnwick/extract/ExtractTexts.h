#pragma once

#include <QString>

/// Texts of the extract workflow that the user sees.
namespace ExtractText {
inline const QString noFileToUnzip =
    QStringLiteral("There is no file to UnZip.\nWould you like to select one now?");
inline const QString archiveIntact =
    QStringLiteral("There is no problem with the integrity of this archive.");
inline const QString oneFileToView =
    QStringLiteral("You must have only one file selected to view.");
inline const QString selectFileToView = QStringLiteral("You must first select a file to view.");
/// Title of the text window that shows a program file; %1 is its file name.
inline const QString textViewTitle = QStringLiteral("%1 - Tarnwick");
/// Event 9's title argument.
inline const QString controlTitle = QStringLiteral("Tarnwick");
} // namespace ExtractText

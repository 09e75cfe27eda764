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
/// A viewer that failed; %1 is the program or the file, %2 the reason.
inline const QString viewerNotStarted = QStringLiteral("The viewer could not be started.\n%1: %2");
inline const QString viewerFailed = QStringLiteral("The viewer could not show the file.\n%1: %2");
inline const QString noApplication = QStringLiteral("No application could open the file.\n%1: %2");
/// Reasons when the viewer said nothing itself; %1 is its exit code.
inline const QString viewerExitCode = QStringLiteral("ended with exit code %1");
inline const QString viewerCrashed = QStringLiteral("ended abnormally");
/// Asked when an extraction the user started has ended; %1 is the destination folder.
inline const QString openFolderQuestion =
    QStringLiteral("The files have been extracted to\n%1\n\nOpen this folder?");
/// %1 is the folder.
inline const QString folderNotOpened = QStringLiteral("The folder could not be opened.\n%1");
} // namespace ExtractText

#pragma once

#include <QCoreApplication>
#include <QString>

/// Texts of the extract workflow that the user sees.
class ExtractText
{
    Q_DECLARE_TR_FUNCTIONS(ExtractText)

public:
    static QString noFileToUnzip()
    {
        return tr("There is no file to UnZip.\nWould you like to select one now?");
    }
    static QString archiveIntact()
    {
        return tr("There is no problem with the integrity of this archive.");
    }
    static QString oneFileToView() { return tr("You must have only one file selected to view."); }
    static QString selectFileToView() { return tr("You must first select a file to view."); }
    /// Title of the text window that shows a program file; %1 is its file name.
    static QString textViewTitle() { return tr("%1 - Tarnwick"); }
    /// A viewer that failed; %1 is the program or the file, %2 the reason.
    static QString viewerNotStarted() { return tr("The viewer could not be started.\n%1: %2"); }
    static QString viewerFailed() { return tr("The viewer could not show the file.\n%1: %2"); }
    static QString noApplication() { return tr("No application could open the file.\n%1: %2"); }
    /// Reasons when the viewer said nothing itself; %1 is its exit code.
    static QString viewerExitCode() { return tr("ended with exit code %1"); }
    static QString viewerCrashed() { return tr("ended abnormally"); }
    /// Asked when an extraction the user started has ended; %1 is the destination folder.
    static QString openFolderQuestion()
    {
        return tr("The files have been extracted to\n%1\n\nOpen this folder?");
    }
    /// %1 is the folder.
    static QString folderNotOpened() { return tr("The folder could not be opened.\n%1"); }
};

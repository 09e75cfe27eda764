#pragma once

#include <QCoreApplication>
#include <QString>

// Texts of the archive windows that the user sees, each in one place.
class ArchiveText
{
    Q_DECLARE_TR_FUNCTIONS(ArchiveText)

public:
    static QString newZipCaption() { return tr("New Zip File: "); }
    static QString notValidZip() { return tr(" is not a valid Zip file!"); }
    static QString noZipLoaded() { return tr("There is currently no ZIP File loaded."); }
    static QString contains() { return tr("Contains "); }
    static QString oneFile() { return tr(" File"); }
    static QString manyFiles() { return tr(" Files"); }

    // The list's pop-up menu, above the View menu's own entries.
    static QString popupView() { return tr("&View"); }
    static QString popupExtract() { return tr("&Extract"); }
    static QString popupDelete() { return tr("&Delete"); }
    static QString popupSelectAll() { return tr("Select &All"); }

    // The listing's method for a number without a name (the names: engine/ZipMethodNames).
    static QString unknown() { return tr("Unknown"); }

    // Size units, after the number without a blank: the status strip's sizes, and listed sizes too
    // long for their column.
    static QString unitKB() { return tr("KB"); }
    static QString unitMB() { return tr("MB"); }
    static QString unitGB() { return tr("GB"); }
    static QString unitTB() { return tr("TB"); }

    // Status strip while no archive is shown.
    static QString emptyFileName() { return tr("File Name"); }
    static QString emptyDateTime() { return tr("File Date & Time"); }
    static QString emptySize() { return tr("Size"); }
    static QString emptyPercent() { return tr("%"); }
    static QString emptyFileCount() { return tr("File Count"); }

    // Toolbar help texts, shown in the frame's bottom panel.
    static QString helpView() { return tr("Sends a selected file to your default viewer."); }
    static QString helpOpen() { return tr("Opens an existing zip file."); }
    static QString helpNew() { return tr("Creates a new zip file."); }
    static QString helpDelete() { return tr("Removes files from the current zip file."); }
    static QString helpExtract() { return tr("Extracts files from the current zip file."); }
    static QString helpAdd() { return tr("Adds files to the current zip file."); }
    static QString helpComment() { return tr("Edits a comment in the current zip file."); }
    static QString helpPath() { return tr("Displays path information of the current zip file."); }
};

#pragma once

#include <QCoreApplication>
#include <QString>

/// The question asked before an existing file is replaced.
class ReplaceText
{
    Q_DECLARE_TR_FUNCTIONS(ReplaceText)

public:
    /// %1 the file.
    static QString exists() { return tr("The file \"%1\" already exists."); }
    static QString existingLabel() { return tr("Existing file:"); }
    static QString entryLabel() { return tr("File in the archive:"); }
    /// %1 a size, with the locale's digit grouping.
    static QString size() { return tr("%1 bytes"); }
    /// %1 a date and time.
    static QString date() { return tr("modified %1"); }
    static QString ask() { return tr("Replace it?"); }
    /// The buttons, in the order they stand.
    static QString yesButton() { return tr("&Yes"); }
    static QString noButton() { return tr("&No"); }
    static QString yesToAllButton() { return tr("Yes to &All"); }
    static QString noToAllButton() { return tr("N&o to All"); }
};

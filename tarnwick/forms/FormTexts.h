#pragma once

#include <QCoreApplication>
#include <QString>

/// Texts the forms fill in at run time (captions and fixed texts live in the .ui files).
class FormText
{
    Q_DECLARE_TR_FUNCTIONS(FormText)

public:
    static QString memoryAvailable() { return tr("Physical Memory Available to Windows:  "); }
    static QString kilobytes() { return tr(" KB"); }
    static QString memoryInUse() { return tr("Physical Memory Currently In Use:  "); }
    static QString percent() { return tr("%"); }
    /// The dialog's own Cancel or Close while a run it started goes on.
    static QString runCancelButton() { return tr("Cancel"); }

    /// Form3's question for a destination that does not exist.
    static QString createQuestion(const QString &destination)
    {
        return tr("\"%1\" does not exist. Do you wish to create it?").arg(destination);
    }
    /// The Always window's question, about the archive named `archiveName`.
    static QString extractAllQuestion(const QString &archiveName)
    {
        return tr("There are no files selected for extraction. Would you like to extract the "
                  "entire contents of \"%1\" ?")
            .arg(archiveName);
    }
    /// A password typed in an options dialog that could not be stored protected (no usable key).
    static QString passwordNotStored()
    {
        return tr("The password could not be stored protected, so it was not stored. Everything "
                  "else was saved.");
    }
    /// Zip Options' answer to a volume size it cannot read, or one too small or too large.
    static QString volumeSizeRefused(const QString &typed)
    {
        return tr("\"%1\" is not a volume size. Type a size from 64 KB to 4 GB with its unit, "
                  "such as 250 KB or 1.5 MB.")
            .arg(typed);
    }
};

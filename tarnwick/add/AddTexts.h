#pragma once

#include <QCoreApplication>
#include <QString>

// Texts of the add workflow that the user sees, each in one place.
class AddText
{
    Q_DECLARE_TR_FUNCTIONS(AddText)

public:
    static QString noFilesSelected() { return tr("No files selected!"); }

    /// Asked while adding, when a chosen file or folder cannot be read (a link to nothing, say).
    static QString leaveOutQuestion(const QString &path)
    {
        return tr("%1 cannot be read: it is missing, a link to nothing, or you may not "
                  "read it.\n\nLeave it out and add the other files?")
            .arg(path);
    }
};

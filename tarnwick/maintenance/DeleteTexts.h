#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

/// Texts of deleting entries and archive files that the user sees.
class DeleteText
{
    Q_DECLARE_TR_FUNCTIONS(DeleteText)

public:
    static QString noFilesSelected() { return tr("There are no files selected to delete."); }
    /// Form2's caption line when it lists a single entry.
    static QString oneFileQuestion() { return tr("Delete the following file?"); }

    static QString allSelectedQuestion(const QString &archivePath)
    {
        return tr("You have selected all of the items in ZIP File %1. Do you want to delete this "
                  "ZIP file from your disk?")
            .arg(archivePath);
    }

    static QString couldNotDelete(const QString &path)
    {
        return tr("File %1 could not be deleted!").arg(path);
    }

    /// The trash asks nothing itself, so the program asks before moving files there.
    static QString trashQuestion(const QStringList &paths)
    {
        if (paths.size() == 1)
            return tr("Are you sure you want to move \"%1\" to the trash?").arg(paths.first());
        return tr("Are you sure you want to move these %1 items to the trash?").arg(paths.size());
    }
};

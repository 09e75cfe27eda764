#pragma once

#include <QString>
#include <QStringList>

/// Texts of deleting entries and archive files that the user sees.
namespace DeleteText {
inline const QString noFilesSelected = QStringLiteral("There are no files selected to delete.");
/// Form2's caption line when it lists a single entry.
inline const QString oneFileQuestion = QStringLiteral("Delete the following file?");

inline QString allSelectedQuestion(const QString &archivePath)
{
    return QStringLiteral("You have selected all of the items in ZIP File ") + archivePath +
           QStringLiteral(". Do you want to delete this ZIP file from your disk?");
}

inline QString couldNotDelete(const QString &path)
{
    return QStringLiteral("File ") + path + QStringLiteral(" could not be deleted!");
}

/// The trash asks nothing itself, so the program asks before moving files there.
inline QString trashQuestion(const QStringList &paths)
{
    if (paths.size() == 1)
        return QStringLiteral("Are you sure you want to move \"") + paths.first() +
               QStringLiteral("\" to the trash?");
    return QStringLiteral("Are you sure you want to move these %1 items to the trash?")
        .arg(paths.size());
}
} // namespace DeleteText

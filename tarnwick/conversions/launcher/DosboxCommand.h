#pragma once

#include <QString>
#include <QStringList>

/// Folder name the DOS side makes in the status folder once it has entered the working drive;
/// without it the program did not run.
inline const QString enteredMarker = QStringLiteral("ENTERED");

/// What dosbox is to be given to run a DOS program, or why it cannot be.
struct DosboxCommand
{
    QStringList arguments;
    QString refusal; ///< empty when `arguments` can be used
};

/// dosbox's arguments to run `program` with `arguments` in `workingFolder`: that folder itself
/// is drive C (so its own path never has to be named in DOS), the folders of the program and of
/// other absolute paths become further drives, and absolute paths are handed over in their DOS
/// form. `statusFolder` becomes a drive too, to show the working drive was entered. Refused when
/// a folder does not exist or a name is not one DOS can hold (8.3, no blanks).
DosboxCommand dosboxCommand(const QString &program, const QStringList &arguments,
                            const QString &workingFolder, const QString &statusFolder);

#pragma once

#include <QString>

/// Texts of the two conversions that the user sees.
namespace ConversionText {
inline const QString noLauncher = QStringLiteral("Tarnwick cannot find the file VADURO.PIF!");
/// %1 is the archive's path.
inline const QString convertQuestion = QStringLiteral("Convert %1 to PKZIP110 format?");
inline const QString savedAs = QStringLiteral(" has been saved as ");
/// After the new program's path without its extension.
inline const QString exeExists = QStringLiteral("EXE already exists!");
inline const QString exeExtension = QStringLiteral("EXE");
/// The backup's name is taken; %1 is that name.
inline const QString backupExists = QStringLiteral("%1 already exists!");
/// The file system refused the backup name; %1 the archive, %2 the backup.
inline const QString backupRefused = QStringLiteral("%1 could not be renamed to %2.");
/// PKZIP.EXE left nothing under the archive's name; %1 is that name.
inline const QString noNewArchive =
    QStringLiteral("PKZIP.EXE made no new archive; %1 is left as it was.");
/// As above, and the former archive could not get its name back; %1 is the backup.
inline const QString keptAsBackup =
    QStringLiteral("PKZIP.EXE made no new archive; the former archive is kept as %1.");
/// ZIP2EXE.EXE left no program; %1 is the program's path.
inline const QString noProgram = QStringLiteral("ZIP2EXE.EXE made no program; %1 was not written.");
/// The archive could not be copied for ZIP2EXE.EXE; %1 is the archive.
inline const QString cannotCopy = QStringLiteral("Tarnwick cannot copy %1.");
/// The new program or archive could not be put in place; %1 is its path.
inline const QString cannotWrite = QStringLiteral("Tarnwick cannot write %1.");
inline const QString noTempFolder =
    QStringLiteral("Tarnwick cannot make a private temporary folder.");
inline const QString zip2exeTitle = QStringLiteral("Tarnwick: ZIP2EXE.EXE Path");
inline const QString improperPath = QStringLiteral("Improper path specified.");
} // namespace ConversionText

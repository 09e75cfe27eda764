#pragma once

#include "platform/ProgramName.h"

#include <QString>
#include <QStringList>

/// Texts of the preferences and the association that the user sees.
namespace PreferencesText {
inline const QString invalidPath = QStringLiteral("Invalid Path!");
inline const QString pkzipTitle = QStringLiteral("Tarnwick: PKZIP.EXE Path");
inline const QString zip2exeTitle = QStringLiteral("Tarnwick: ZIP2EXE Path");
inline const QString browseTitle = QStringLiteral("Tarnwick: Select Browser");
/// The program-file dialog's filter list: description, pattern, description, pattern.
inline const QStringList programFilters{QStringLiteral("Programs (*.exe)"), QStringLiteral("*.exe"),
                                        QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")};
/// The file names the conversion programs must carry, exactly.
inline const QString pkzipName = QStringLiteral("PKZIP.EXE");
inline const QString zip2exeName = QStringLiteral("ZIP2EXE.EXE");

/// Names of the desktop entries: the main program and the two verbs.
inline const QString openName = QString::fromLatin1(ProgramName);
inline const QString unzipToPathName = QStringLiteral("UnZip To Path");
inline const QString unzipName = QStringLiteral("UnZip");
} // namespace PreferencesText

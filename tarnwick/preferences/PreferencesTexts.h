#pragma once

#include "platform/ProgramName.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

/// Texts of the preferences and the association that the user sees.
class PreferencesText
{
    Q_DECLARE_TR_FUNCTIONS(PreferencesText)

public:
    static QString invalidPath() { return tr("Invalid Path!"); }
    static QString pkzipTitle() { return tr("Tarnwick: PKZIP.EXE Path"); }
    static QString zip2exeTitle() { return tr("Tarnwick: ZIP2EXE Path"); }
    static QString browseTitle() { return tr("Tarnwick: Select Browser"); }
    /// The program-file dialog's filter list: description, pattern, description, pattern.
    static QStringList programFilters()
    {
        return {tr("Programs (*.exe)"), QStringLiteral("*.exe"), tr("All Files (*.*)"),
                QStringLiteral("*.*")};
    }
    /// The file names the conversion programs must carry, exactly.
    static inline const QString pkzipName = QStringLiteral("PKZIP.EXE");
    static inline const QString zip2exeName = QStringLiteral("ZIP2EXE.EXE");

    /// Names of the desktop entries: the main program and the two verbs.
    static inline const QString openName = QString::fromLatin1(ProgramName);
    static QString unzipToPathName() { return tr("UnZip To Path"); }
    static QString unzipName() { return tr("UnZip"); }
};

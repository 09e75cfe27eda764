#pragma once

#include <QCoreApplication>
#include <QString>

/// Texts of the two conversions that the user sees.
class ConversionText
{
    Q_DECLARE_TR_FUNCTIONS(ConversionText)

public:
    static QString noLauncher() { return tr("Tarnwick cannot find the file VADURO.PIF!"); }
    /// %1 is the archive's path.
    static QString convertQuestion() { return tr("Convert %1 to PKZIP110 format?"); }
    static QString savedAs() { return tr(" has been saved as "); }
    /// After the new program's path without its extension.
    static QString exeExists() { return tr("EXE already exists!"); }
    static inline const QString exeExtension = QStringLiteral("EXE");
    /// Before making a program of an archive: %1 the archive, %2 the program.
    static QString exeQuestion(const QString &archive, const QString &program)
    {
        return tr("Convert \"%1\" to \"%2\"?").arg(archive, program);
    }
    /// The backup's name is taken; %1 is that name.
    static QString backupExists() { return tr("%1 already exists!"); }
    /// The file system refused the backup name; %1 the archive, %2 the backup.
    static QString backupRefused() { return tr("%1 could not be renamed to %2."); }
    /// PKZIP.EXE left nothing under the archive's name; %1 is that name.
    static QString noNewArchive()
    {
        return tr("PKZIP.EXE made no new archive; %1 is left as it was.");
    }
    /// As above, and the former archive could not get its name back; %1 is the backup.
    static QString keptAsBackup()
    {
        return tr("PKZIP.EXE made no new archive; the former archive is kept as %1.");
    }
    /// ZIP2EXE.EXE left no program; %1 is the program's path.
    static QString noProgram() { return tr("ZIP2EXE.EXE made no program; %1 was not written."); }
    /// The archive could not be copied for ZIP2EXE.EXE; %1 is the archive.
    static QString cannotCopy() { return tr("Tarnwick cannot copy %1."); }
    /// The new program or archive could not be put in place; %1 is its path.
    static QString cannotWrite() { return tr("Tarnwick cannot write %1."); }
    static QString noTempFolder() { return tr("Tarnwick cannot make a private temporary folder."); }
    static QString zip2exeTitle() { return tr("Tarnwick: ZIP2EXE.EXE Path"); }
    static QString improperPath() { return tr("Improper path specified."); }
};

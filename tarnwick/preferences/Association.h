#pragma once

#include <QString>
#include <QStringList>

/// The association of ZIP archives with the programs: desktop entries for the main program
/// and the two verbs ("UnZip To Path" runs spillto, "UnZip" runs spillhere) in the user's
/// applications folder, the archive icon, and the user's default application for
/// application/zip in the user's mimeapps.list.
namespace Association {
inline const QString mimeType = QStringLiteral("application/zip");
/// Desktop entry names: the main program, and the two verbs.
inline const QString openEntry = QStringLiteral("tarnwick-zipfile.desktop");
inline const QString unzipToPathEntry = QStringLiteral("tarnwick-spillto.desktop");
inline const QString unzipEntry = QStringLiteral("tarnwick-spillhere.desktop");
inline const QStringList entries{openEntry, unzipToPathEntry, unzipEntry};
/// The icon file, under the user's data folder.
inline const QString iconFile = QStringLiteral("icons/hicolor/48x48/apps/tarnwick-zipfile.png");
} // namespace Association

/// The programs the association starts, by full path, and the icon its entries show.
struct AssociationPrograms
{
    QString main;
    QString extractTo;   ///< spillto
    QString extractHere; ///< spillhere
    /// The installed program's icon name; empty: the archive icon, found in the theme or written
    /// to the user's icons.
    QString icon = {};
};

/// The programs the association names for `mainProgram`: the main program and the two
/// utilities beside it (in the build folder, where each program has a folder of its own,
/// beside its folder). An installed program's entries show the installed icon.
AssociationPrograms associationProgramsOf(const QString &mainProgram);

/// associationProgramsOf the running main program. Found on first use; tests replace them.
AssociationPrograms &associationPrograms();

/// The user's applications folder (XDG_DATA_HOME/applications).
QString applicationsFolder();

/// Writes the three desktop entries and the icon (or, with the program's icons installed in the
/// theme, names the installed archive icon), then makes the main program's entry, or
/// spillhere's when "Preferences"/"Auto-UnZip" is exactly "1", the default for archives. A file
/// of the same name that the association did not write is left alone. Reports nothing.
void registerAssociation();

/// Takes back what registerAssociation wrote: our entries out of the defaults, our desktop
/// entries and icon deleted. Anything else in those folders and lists stays. Reports nothing.
void removeAssociation();

#pragma once

#include <QString>
#include <QStringList>

/// The part of `path` after its last separator ("\" on Windows, "/" here); the whole path
/// when it has none, the empty text when it ends with one.
QString fileNameFromPath(const QString &path);

/// The progress window's caption for an archive: "Tarnwick: " and its file name in lower case.
QString spillCaption(const QString &archivePath);

/// The folder that holds the archive, with its trailing separator: the path without its file
/// name, the empty text when the path has no separator.
QString archiveFolder(const QString &archivePath);

/// The archive path from the program's arguments: all of them joined by single blanks.
QString commandLineOf(const QStringList &arguments);

/// Ends a run that reached the extraction: shows the failure, if any, with the places of the
/// entries refused for it one a line below, and gives the exit status (0 when the
/// control succeeded or only skipped).
int finishSpill(int resultCode, const QStringList &refused = {});

/// Exit status when no archive was named.
inline constexpr int noArchiveStatus = 2;

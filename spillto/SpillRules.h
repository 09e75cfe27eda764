#pragma once

#include "engine/FailureDetail.h"

#include <QString>
#include <QStringList>

/// The progress window's caption for an archive: the program's name, ": " and its file name in
/// lower case.
QString spillCaption(const QString &archivePath);

/// The folder that holds the archive, with its trailing separator: the path without its file
/// name, the empty text when the path has no separator.
QString archiveFolder(const QString &archivePath);

/// The archive path from the program's arguments: all of them joined by single blanks.
QString commandLineOf(const QStringList &arguments);

/// Ends a run that reached the extraction: shows the failure, if any (with the file and the
/// reason on a second line when `detail` has them), and gives the exit
/// status (0 when the control succeeded or only skipped).
int finishSpill(int resultCode, const FailureDetail &detail = {});

/// Exit status when no archive was named.
inline constexpr int noArchiveStatus = 2;

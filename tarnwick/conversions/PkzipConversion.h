#pragma once

#include <QString>

class Form1;

/// The backup name of an archive: its path without the last three characters, then "bak".
QString backupNameFor(const QString &archivePath);

/// Rewrites the archive of `window` with PKZIP.EXE ("Preferences"/"Conversion Path") through the
/// launcher: every entry is extracted, without folder names, into a fresh private folder, the
/// archive gets its backup name, PKZIP.EXE packs the extracted files into a new archive under a
/// short name in that folder, which then takes the former name, and the folder is removed. A backup
/// name already taken, or refused, ends the command before the archive is touched; when PKZIP.EXE
/// leaves no archive the backup gets its name back.
void convertToPkzip(Form1 &window);

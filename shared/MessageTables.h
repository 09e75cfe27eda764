#pragma once

#include "engine/FailureDetail.h"
#include "shared/ProgramState.h"

#include <QString>

#include <array>

/// Stores every text of both tables, empty ones included, in index order. Calling it again
/// stores the same texts.
void loadErrorMessages();

/// The table text of a result code; the empty text for a code the table has no entry for.
/// The tables are filled first if nobody has done so yet. The zip control's own codes (60 and
/// up) take the engine's text.
QString unzipErrorLookup(int code);
QString zipErrorLookup(int code);

/// The text of one of the engine's own unzip codes (60 and up); empty for any other code.
QString engineMessage(int code);

/// What the user is shown for a failed unzip action: "UNZIP error: " and the text. Codes of the
/// engine's own (60 and up) take the engine's text.
QString unzipMessage(int code);
/// What the user is shown for a failed zip action: "ZIP error: " and the table text.
QString zipMessage(int code);
/// A failed unzip action reported under the zip prefix: "ZIP error: " and the unzip text (the
/// delete command reports its count of the archive this way).
QString unzipMessageAsZip(int code);

/// Why an entry was skipped whose compression method nothing here reads: "This entry uses the
/// PPMd method, which Tarnwick cannot read" ("method N" for a number without a name).
QString unreadableMethodText(int method);

/// What the user is told of a folder, pipe, socket or device named as an archive.
QString notArchiveFileText(const QString &path);

/// `message` with the file it is about and the reason on a second line ("PATH: REASON", or the
/// path alone when there is no reason; the unreadable method's text when the detail names one);
/// `message` alone when the detail is empty.
QString withFailureDetail(const QString &message, const FailureDetail &detail);

#pragma once

#include "shared/OptionRecords.h"

#include <QString>
#include <QStringList>

class RunReport;
class ZipControl;

namespace Zip {
struct Question;
}

/// One zip run that adds to (or freshens, or updates) an archive, as the Add Files dialog or a
/// caller without it asks for it.
struct AddRequest
{
    /// Full path of the archive written: an existing one, or a new one.
    QString archive;
    /// The files, folders and patterns to take, in order: a folder's content as "folder/*.*".
    QStringList items;
    /// The zip options in effect: the action (0 adds), recursion, folder names, level,
    /// encryption and password, comment, deleting the files that went in, temporary folder and
    /// multiple disks.
    ZipOptions options;
    /// An existing file at `archive` gives way to the new archive, and only once that is
    /// complete.
    bool replacing = false;
};

/// Runs `request` through the zip control. Its progress, the control's questions (a file that
/// cannot be read: leave it out?) and any failure go to `report`, between report.started() and
/// report.ended() (a failure that stops the run before it starts is only told). Returns the
/// result code, 0 when the archive was written.
int runAdd(const AddRequest &request, RunReport &report);

/// The zip control's item list for the entries to add, in order, one blank apart: each entry in
/// double quotes, except one holding both "*" and "?", which goes in bare.
QString itemList(const QStringList &entries);

/// Blanks in the item list plus one (a quoted entry with blanks counts several times).
int wordCount(const QString &list);

/// Stores the selection kind (properties 4 and 5) for the entries and the item list's word
/// count: one word not ending in "*.*" is a file list, one ending in it a folder's content,
/// several words a file list.
void storeSelectionKind(ZipControl &control, const QStringList &entries, int words);

/// The host's answer to the zip control's question (event 10): the program's name as title; for a
/// file that cannot be read, the answer of the current report to whether to leave it out and go on;
/// yes (1) for a notice (flag -1) and for an archive with a preamble, whatever its name; no (-1)
/// otherwise.
void answerZipQuestion(Zip::Question &question);

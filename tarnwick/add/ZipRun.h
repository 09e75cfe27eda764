#pragma once

#include <QString>
#include <QStringList>

class frmZip;
class ZipControl;

namespace Zip {
struct Question;
}

/// The zip control's item list for the entries to add, in order, one blank apart: each entry in
/// double quotes, except one holding both "*" and "?", which goes in bare.
QString itemList(const QStringList &entries);

/// Blanks in the item list plus one (a quoted entry with blanks counts several times).
int wordCount(const QString &list);

/// Stores the selection kind (properties 4 and 5) for the entries and the item list's word
/// count: one word not ending in "*.*" is a file list, one ending in it a folder's content,
/// several words a file list.
void storeSelectionKind(ZipControl &control, const QStringList &entries, int words);

/// The host's answer to the zip control's question (event 10): the title "Tarnwick"; for a file
/// that cannot be read, the user's answer to whether to leave it out and go on; yes (1) for a
/// notice (flag -1) and for an archive with a preamble, whatever its name; no (-1) otherwise.
void answerZipQuestion(Zip::Question &question);

/// Waits `ms` milliseconds while windows keep painting; user input waits until it ends.
void waitPainting(int ms);

/// The Add Files dialog's OK: turns its list and the zip options in effect into a run of the zip
/// control, then shows the archive in its window and closes the dialog. A failed run shows the
/// control's message and leaves the dialog open with its list.
void runZip(frmZip &form);

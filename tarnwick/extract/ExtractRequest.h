#pragma once

#include "shared/OptionRecords.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class Form1;
class RunReport;

/// One extraction or integrity test, as a dialog or a caller without one asks for it.
struct ExtractRequest
{
    /// Full path of the archive.
    QString archive;
    /// True: every entry in one action; false: the entries named in `entries`, one by one.
    bool wholeArchive = false;
    /// Stored names of the entries to take, in order; a name the archive no longer holds is
    /// passed over.
    QStringList entries;
    /// Entry numbers the names are looked for among (the rows listed when the request was
    /// made); -1: every entry of the archive.
    qint64 listed = -1;
    /// The folder the entries go to (unused by a test).
    QString destination;
    UnzipOptions options;
    /// Test the entries instead of writing them; the outcome is reported either way.
    bool test = false;
};

/// The request for the selected rows of `window`: the whole archive when every row with an
/// entry is selected. `destinationText` is the dialog's path field; a trailing "*.*" is
/// dropped. The options and test mode in effect are taken. The companion list takes the rows'
/// selection. Nothing selected gives a request with no entries.
ExtractRequest requestForSelection(Form1 &window, const QString &destinationText);

/// Runs `request`, reporting progress and every failure through `report`; an entry that fails
/// is reported and the run goes on with the next. A test reports its outcome at the end.
/// Cancelling stops the run without a report. Returns the last action's result code.
int runExtract(const ExtractRequest &request, RunReport &report);

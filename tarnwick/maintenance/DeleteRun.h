#pragma once

#include "engine/ZipControl.h"

#include <QString>

class Form1;
class RunReport;

/// Entries to delete from an archive, as the confirmation or a caller without one asks for it.
struct DeleteRequest
{
    /// Full path of the archive.
    QString archive;
    /// The entries, each named exactly (stored name and place among entries of that name).
    Zip::EntryNames entries;
    /// The window listed again once the run has ended (before any failure is told); nullptr
    /// lists none.
    Form1 *window = nullptr;
};

/// Deletes the request's entries through the zip control, lists the window again and tells a
/// failure through `report`; the pointer is back to the arrow by then. The Add Files dialog that
/// carries the control is unloaded at the end. Returns the result code.
int runDelete(const DeleteRequest &request, RunReport &report);

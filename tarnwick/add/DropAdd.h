#pragma once

#include <QStringList>

class Form1;
class RunReport;

/// The add run's items for dropped paths, in order: a folder as its whole content
/// ("folder/*.*"), anything else as it is.
QStringList dropItems(const QStringList &paths);

/// Adds the dropped files and folders to `window`'s archive with the zip options in effect (a
/// folder goes in with its subfolders), reporting through `report`, then lists the archive
/// again. A window showing no archive asks for a new archive's name first, as New Zip File
/// does. Returns the add run's result code; -1 when nothing was run.
int addDroppedPaths(Form1 &window, const QStringList &paths, RunReport &report);

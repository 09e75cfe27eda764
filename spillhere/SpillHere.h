#pragma once

#include <QStringList>

/// The whole run of spillhere: extracts the archive named by `arguments` into the folder that
/// holds it, with a progress window, and ends. Returns the exit status: 0 when the extraction
/// went well, non-zero when it failed (after telling the user) or no archive was named.
/// Needs a QApplication.
int runSpillHere(const QStringList &arguments);

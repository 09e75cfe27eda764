#pragma once

#include <QStringList>

/// The whole run of spillto: asks for a folder, extracts the archive named by `arguments`
/// into it with a progress window, and ends. Returns the exit status: 0 when the extraction
/// went well or the user cancelled the folder browser, non-zero when it failed (after telling
/// the user) or no archive was named. Needs a QApplication.
int runSpillTo(const QStringList &arguments);

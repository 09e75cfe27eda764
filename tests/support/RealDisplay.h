#pragma once
// Suites whose checks need a real X server with a window manager run this binary again under
// xvfb-run with openbox; the run on the display is told apart by an environment variable.

#include <QString>

namespace RealDisplay {

/// True in the run that xvfb-run started.
bool onDisplay();

/// Runs this test binary again on a fresh X server with openbox, with QT_SCALE_FACTOR set to
/// `scale` when it is not empty. True when every check there passed; otherwise `report` holds
/// what the run printed.
bool runChecks(int timeoutMs, QString *report, const QString &scale = {});

} // namespace RealDisplay

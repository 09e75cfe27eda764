#pragma once

#include <QString>

/// What the engine knows about why an action failed: the file it failed on and the system's (or
/// the archive library's) reason. Both are empty when it knows nothing more than the result code.
struct FailureDetail
{
    QString path;
    QString reason;

    bool isEmpty() const { return path.isEmpty(); }
};

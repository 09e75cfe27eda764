#pragma once

#include <QString>

/// What the engine knows about why an action failed: the file it failed on and the system's (or
/// the archive library's) reason. Both are empty when it knows nothing more than the result code.
/// For an entry whose method nothing here reads, the path is the entry's name and `method` the
/// method's number; the reason is then worded where the texts are. `notRegularFile` says the
/// path names a folder, pipe, socket or device rather than a file (worded there too).
struct FailureDetail
{
    QString path;
    QString reason;
    int method = -1;
    bool notRegularFile = false;

    bool isEmpty() const { return path.isEmpty(); }
};

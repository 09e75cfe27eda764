#pragma once

#include <QString>

/// `path` unchanged when it is at most `maximum` characters long; otherwise its first three
/// characters, "...", and the tail from the first separator at or after position
/// length - (maximum - 6) (no tail when there is no separator there).
QString shortenPath(const QString &path, int maximum);

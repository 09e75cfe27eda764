#pragma once

#include <QString>

/// How a path is shown in a caption: upper-cased where file names ignore letter case
/// (Windows), exactly as it is where they do not.
QString captionForPath(const QString &path);

/// Whether two paths name the same file by the platform's letter-case rule.
bool samePath(const QString &a, const QString &b);

/// The full path of `path`, taken from the current folder when relative, without "." and ".."
/// steps: one archive always has one caption.
QString absoluteArchivePath(const QString &path);

#pragma once

#include <QString>

/// The part of `path` after its last separator ("\" on Windows, "/" here); the whole path
/// when it has none, the empty text when it ends with one.
QString fileNameFromPath(const QString &path);

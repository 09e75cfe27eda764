#pragma once

#include <QString>

/// The user's private folder for temporary copies, ending in "/": a folder only the user may
/// enter (mode 0700) under the user's runtime folder, or the cache folder when there is none.
/// It is created when missing and made private when it is not. Empty when no such folder can
/// be had (for example a name taken by a link or by another user's folder).
QString privateTempFolder();

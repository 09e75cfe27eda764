#pragma once

#include <QString>

/// This process's private folder for temporary copies, ending in "/": a folder only the user
/// may enter (mode 0700), named by the process id, inside a private "tarnwick-view" folder
/// under the user's runtime folder (the cache folder when there is none). A lock held until
/// the program ends marks it as in use; the program's normal end removes it. Made when missing
/// and made private when it is not. Empty when no such folder can be had (for example a name
/// taken by a link or by another user's folder).
QString privateTempFolder();

/// Removes what earlier runs that are no longer running left in the private folder (copies
/// kept by a crash or a kill); the folders of running programs stay. Run at start-up.
void removeLeftoverCopies();

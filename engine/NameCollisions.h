#pragma once

#include <QByteArray>

#include <vector>

/// Where one entry of an extraction would go, relative to the destination.
struct EntryTarget
{
    QByteArray path; ///< folders and leaf joined by '/'; empty for an entry that writes nothing
    bool folder = false;
};

/// Entries of one run whose targets collide, decided in directory order so that the result
/// does not depend on which worker gets there first, and matches what `unzip -o` leaves:
/// a file of a name an earlier file had replaces it (the earlier one gets SameName); a file
/// where an earlier entry made a folder, or an entry below an earlier file, is left out
/// (FileFolderClash). Returns one UnzipCode per entry, 0 for an entry to write.
std::vector<int> findNameCollisions(const std::vector<EntryTarget> &targets);

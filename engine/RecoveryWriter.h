#pragma once

#include "engine/RecoveryScan.h"

#include <functional>

class RecoverySource;
class ZipArchiveFile;

/// Writes the entries the scan recovered as a new archive into `file`'s raw temporary file:
/// local headers with their sizes filled in, the data copied as it was, the damaged entries'
/// parts (when kept) as stored NAME.damaged entries, the directory, zip64 records where needed
/// and the end record with `comment`. Returns a ZipCode.
int writeRecovered(const RecoverySource &source, const RecoveryScan::Found &found,
                   ZipArchiveFile &file, const std::function<bool()> &cancelled,
                   const std::function<void(int)> &progress);

#pragma once

#include <QString>

/// Zeroes the CRC of every AE-2 entry (WinZip AES, extra field 0x9901 of vendor version 2) in
/// both its headers, in the archive at `path`, written in place. libzip marks its AES entries
/// AE-2 but keeps the plaintext's CRC; AE-2 stores none, so the CRC says nothing about the
/// plaintext and readers rely on the authentication code. Returns a ZipCode.
int clearAe2Crcs(const QString &path);

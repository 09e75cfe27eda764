#pragma once

#include <QByteArray>

#include <cstdint>

class VolumeSet;

/// Checks the authentication code that ends a WinZip AES entry: HMAC-SHA1, keyed from the
/// password, over the encrypted bytes. `strength` is 1, 2 or 3 (128, 192, 256-bit keys);
/// `dataOffset` and `size` give the entry's stored bytes (salt to authentication code).
/// `dataOffset` is a place in the run of `volumes`; false on a mismatch or any read failure.
bool aesEntryAuthenticates(const VolumeSet &volumes, std::uint64_t dataOffset, std::uint64_t size,
                           int strength, const QByteArray &password);

#include "engine/AesAuthentication.h"

#include "engine/SplitVolumes.h"
#include "engine/WinZipAes.h"

#include <algorithm>
#include <vector>

// Entries libzip decrypts are checked here: libzip reports every zero-CRC AES entry as a CRC
// error and folds its own check of the authentication code into the same error.
bool aesEntryAuthenticates(const VolumeSet &volumes, std::uint64_t dataOffset, std::uint64_t size,
                           int strength, const QByteArray &password)
{
    const std::size_t saltLength = WinZipAes::saltLength(strength);
    constexpr std::size_t verifierLength = WinZipAes::verifierLength;
    constexpr std::size_t codeLength = WinZipAes::codeLength;
    if (saltLength == 0 || size < saltLength + verifierLength + codeLength)
        return false;
    unsigned char salt[16];
    WinZipAes::Keys keys;
    if (!volumes.read(salt, saltLength, dataOffset) ||
        !WinZipAes::deriveKeys(password, salt, strength, &keys))
        return false;
    WinZipAes::Mac mac(keys.macKey(), keys.keyLength);

    std::uint64_t at = dataOffset + saltLength + verifierLength;
    std::uint64_t left = size - saltLength - verifierLength - codeLength;
    std::vector<unsigned char> buffer(std::size_t(1) << 20);
    while (left > 0) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, buffer.size()));
        if (!volumes.read(buffer.data(), n, at))
            return false;
        mac.update(buffer.data(), n);
        at += n;
        left -= n;
    }
    unsigned char stored[codeLength];
    return volumes.read(stored, codeLength, at) && mac.matches(stored);
}

#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

struct evp_cipher_ctx_st;
struct evp_mac_ctx_st;

/// The pieces of WinZip AES an entry's reader needs, over libcrypto: the keys derived from the
/// password, the counter-mode cipher and the authentication code.
namespace WinZipAes {

constexpr std::size_t verifierLength = 2;
constexpr std::size_t codeLength = 10;

/// Key bytes for strength 1, 2 or 3 (128, 192, 256 bits); 0 for any other strength.
std::size_t keyLength(int strength);
/// Salt bytes that open an entry of that strength.
inline std::size_t saltLength(int strength)
{
    return keyLength(strength) / 2;
}

/// The cipher key, the authentication key and the password verifier, in that order.
struct Keys
{
    unsigned char bytes[2 * 32 + verifierLength];
    std::size_t keyLength = 0;
    const unsigned char *cipherKey() const { return bytes; }
    const unsigned char *macKey() const { return bytes + keyLength; }
    const unsigned char *verifier() const { return bytes + 2 * keyLength; }
};

/// PBKDF2-HMAC-SHA1 with 1000 rounds; false when the strength is unknown or libcrypto fails.
bool deriveKeys(const QByteArray &password, const unsigned char *salt, int strength, Keys *keys);

/// AES in WinZip's counter mode: a little-endian block counter from 1, encrypted with AES and
/// added to the data. Decrypting is the same operation as encrypting.
class Counter
{
public:
    explicit Counter(const Keys &keys);
    ~Counter();
    Counter(const Counter &) = delete;
    Counter &operator=(const Counter &) = delete;
    bool valid() const { return ctx_ != nullptr; }
    /// Applies the key stream to the next `n` bytes of the entry, in place.
    bool apply(unsigned char *data, std::size_t n);

private:
    evp_cipher_ctx_st *ctx_ = nullptr;
    std::uint64_t position_ = 0; // bytes of the entry done
};

/// HMAC-SHA1 over the encrypted bytes; its first ten bytes end the entry.
class Mac
{
public:
    Mac(const unsigned char *key, std::size_t keyLength);
    ~Mac();
    Mac(const Mac &) = delete;
    Mac &operator=(const Mac &) = delete;
    bool valid() const { return ctx_ != nullptr; }
    void update(const unsigned char *data, std::size_t n);
    /// True when the code matches the stored one.
    bool matches(const unsigned char stored[codeLength]);

private:
    evp_mac_ctx_st *ctx_ = nullptr;
};

} // namespace WinZipAes

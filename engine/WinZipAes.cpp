#include "engine/WinZipAes.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>

namespace WinZipAes {

namespace {

constexpr int rounds = 1000;
// Key stream made per call to the cipher: enough blocks for AES-NI to run at full speed.
constexpr std::size_t streamBlocks = 4096;

const EVP_CIPHER *blockCipher(std::size_t keyLength)
{
    switch (keyLength) {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    case 32:
        return EVP_aes_256_ecb();
    }
    return nullptr;
}

} // namespace

std::size_t keyLength(int strength)
{
    return strength >= 1 && strength <= 3 ? 8 + 8 * std::size_t(strength) : 0;
}

bool deriveKeys(const QByteArray &password, const unsigned char *salt, int strength, Keys *keys)
{
    keys->keyLength = keyLength(strength);
    if (keys->keyLength == 0)
        return false;
    return PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), salt,
                             int(saltLength(strength)), rounds, EVP_sha1(),
                             int(2 * keys->keyLength + verifierLength), keys->bytes) == 1;
}

Counter::Counter(const Keys &keys)
{
    const EVP_CIPHER *cipher = blockCipher(keys.keyLength);
    ctx_ = cipher ? EVP_CIPHER_CTX_new() : nullptr;
    if (ctx_ && (EVP_EncryptInit_ex(ctx_, cipher, nullptr, keys.cipherKey(), nullptr) != 1 ||
                 EVP_CIPHER_CTX_set_padding(ctx_, 0) != 1)) {
        EVP_CIPHER_CTX_free(ctx_);
        ctx_ = nullptr;
    }
}

Counter::~Counter()
{
    EVP_CIPHER_CTX_free(ctx_);
}

bool Counter::apply(unsigned char *data, std::size_t n)
{
    static thread_local unsigned char counters[streamBlocks * 16];
    static thread_local unsigned char stream[streamBlocks * 16];
    while (n > 0) {
        const std::size_t skip = std::size_t(position_ % 16);
        const std::size_t blocks = std::min(streamBlocks, (skip + n + 15) / 16);
        std::uint64_t counter = position_ / 16 + 1;
        std::memset(counters, 0, blocks * 16);
        for (std::size_t b = 0; b < blocks; ++b, ++counter)
            for (int i = 0; i < 8; ++i)
                counters[b * 16 + std::size_t(i)] = (unsigned char)(counter >> (8 * i));
        int made = 0;
        if (EVP_EncryptUpdate(ctx_, stream, &made, counters, int(blocks * 16)) != 1 ||
            made != int(blocks * 16))
            return false;
        const std::size_t take = std::min(n, blocks * 16 - skip);
        for (std::size_t i = 0; i < take; ++i)
            data[i] ^= stream[skip + i];
        data += take;
        n -= take;
        position_ += take;
    }
    return true;
}

Mac::Mac(const unsigned char *key, std::size_t keyLength)
{
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    ctx_ = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    EVP_MAC_free(mac); // the context holds its own reference
    char digest[] = OSSL_DIGEST_NAME_SHA1;
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_END};
    if (ctx_ && EVP_MAC_init(ctx_, key, keyLength, params) != 1) {
        EVP_MAC_CTX_free(ctx_);
        ctx_ = nullptr;
    }
}

Mac::~Mac()
{
    EVP_MAC_CTX_free(ctx_);
}

void Mac::update(const unsigned char *data, std::size_t n)
{
    if (ctx_ && n > 0 && EVP_MAC_update(ctx_, data, n) != 1) {
        EVP_MAC_CTX_free(ctx_);
        ctx_ = nullptr;
    }
}

bool Mac::matches(const unsigned char stored[codeLength])
{
    unsigned char code[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    return ctx_ && EVP_MAC_final(ctx_, code, &length, sizeof code) == 1 && length >= codeLength &&
           CRYPTO_memcmp(code, stored, codeLength) == 0;
}

} // namespace WinZipAes

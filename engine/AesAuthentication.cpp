#include "engine/AesAuthentication.h"

#include "engine/CentralDirectory.h"
#include "engine/SplitVolumes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// SHA-1 and HMAC-SHA1, only for checking entries: libzip reports every zero-CRC AES entry as a
// CRC error and folds its own check of the authentication code into the same error.
class Sha1
{
public:
    void update(const unsigned char *p, std::size_t n)
    {
        length_ += n;
        while (n > 0) {
            const std::size_t take = std::min(n, std::size_t(64) - used_);
            std::memcpy(block_ + used_, p, take);
            used_ += take;
            p += take;
            n -= take;
            if (used_ == 64) {
                compress(block_);
                used_ = 0;
            }
        }
    }
    std::array<unsigned char, 20> finish()
    {
        const std::uint64_t bits = length_ * 8;
        const unsigned char pad = 0x80;
        update(&pad, 1);
        const unsigned char zero = 0;
        while (used_ != 56)
            update(&zero, 1);
        unsigned char len[8];
        for (int i = 0; i < 8; ++i)
            len[i] = (unsigned char)(bits >> (56 - 8 * i));
        update(len, 8);
        std::array<unsigned char, 20> out;
        for (int i = 0; i < 20; ++i)
            out[std::size_t(i)] = (unsigned char)(h_[i / 4] >> (24 - 8 * (i % 4)));
        return out;
    }

private:
    static std::uint32_t rol(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }
    void compress(const unsigned char *b)
    {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t(b[4 * i]) << 24 | std::uint32_t(b[4 * i + 1]) << 16 |
                   std::uint32_t(b[4 * i + 2]) << 8 | b[4 * i + 3];
        for (int i = 16; i < 80; ++i)
            w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h_[0], bb = h_[1], c = h_[2], d = h_[3], e = h_[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (bb & c) | (~bb & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = bb ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (bb & c) | (bb & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = bb ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t t = rol(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rol(bb, 30);
            bb = a;
            a = t;
        }
        h_[0] += a;
        h_[1] += bb;
        h_[2] += c;
        h_[3] += d;
        h_[4] += e;
    }

    std::uint32_t h_[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    unsigned char block_[64] = {};
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

class HmacSha1
{
public:
    explicit HmacSha1(const unsigned char *key, std::size_t keyLength)
    {
        unsigned char k[64] = {};
        if (keyLength > 64) {
            Sha1 s;
            s.update(key, keyLength);
            const auto d = s.finish();
            std::memcpy(k, d.data(), d.size());
        } else {
            std::memcpy(k, key, keyLength);
        }
        unsigned char ipad[64];
        for (int i = 0; i < 64; ++i) {
            ipad[i] = k[i] ^ 0x36;
            opad_[i] = k[i] ^ 0x5c;
        }
        inner_.update(ipad, 64);
    }
    void update(const unsigned char *p, std::size_t n) { inner_.update(p, n); }
    std::array<unsigned char, 20> finish()
    {
        const auto inner = inner_.finish();
        Sha1 outer;
        outer.update(opad_, 64);
        outer.update(inner.data(), inner.size());
        return outer.finish();
    }

private:
    Sha1 inner_;
    unsigned char opad_[64];
};

std::vector<unsigned char> pbkdf2(const QByteArray &password, const unsigned char *salt,
                                  std::size_t saltLength, std::size_t length)
{
    const auto *pw = reinterpret_cast<const unsigned char *>(password.constData());
    std::vector<unsigned char> out;
    for (std::uint32_t block = 1; out.size() < length; ++block) {
        HmacSha1 first(pw, std::size_t(password.size()));
        first.update(salt, saltLength);
        const unsigned char index[4] = {(unsigned char)(block >> 24), (unsigned char)(block >> 16),
                                        (unsigned char)(block >> 8), (unsigned char)block};
        first.update(index, 4);
        auto u = first.finish();
        auto t = u;
        for (int i = 1; i < 1000; ++i) {
            HmacSha1 h(pw, std::size_t(password.size()));
            h.update(u.data(), u.size());
            u = h.finish();
            for (std::size_t j = 0; j < t.size(); ++j)
                t[j] ^= u[j];
        }
        out.insert(out.end(), t.begin(), t.end());
    }
    out.resize(length);
    return out;
}

} // namespace

bool aesEntryAuthenticates(const VolumeSet &volumes, std::uint64_t dataOffset, std::uint64_t size,
                           int strength, const QByteArray &password)
{
    if (strength < 1 || strength > 3)
        return false;
    const std::size_t keyLength = 8 + 8 * std::size_t(strength);
    const std::size_t saltLength = keyLength / 2;
    constexpr std::size_t verifierLength = 2, codeLength = 10;
    if (size < saltLength + verifierLength + codeLength)
        return false;
    unsigned char salt[16];
    if (!volumes.read(salt, saltLength, dataOffset))
        return false;
    const auto keys = pbkdf2(password, salt, saltLength, 2 * keyLength + verifierLength);
    HmacSha1 mac(keys.data() + keyLength, keyLength);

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
    if (!volumes.read(stored, codeLength, at))
        return false;
    const auto computed = mac.finish();
    return std::memcmp(computed.data(), stored, codeLength) == 0;
}

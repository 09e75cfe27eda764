#include "platform/DataProtection.h"

#include "platform/ProgramName.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sodium.h>

namespace {

constexpr qsizetype KeySize = crypto_secretbox_KEYBYTES;
constexpr qsizetype NonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype MacSize = crypto_secretbox_MACBYTES;
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Holds the key and wipes it when done.
class Key
{
public:
    Key() : bytes_(KeySize, '\0') {}
    ~Key() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    unsigned char *data() { return reinterpret_cast<unsigned char *>(bytes_.data()); }
    bool valid = false;

private:
    QByteArray bytes_;
};

bool sodiumReady()
{
    return sodium_init() >= 0;
}

bool readKeyFile(const QString &path, Key &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A key file others can read is tightened rather than trusted as it is.
    if (file.permissions() & ~(OwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
        file.setPermissions(OwnerOnly);
    if (file.size() != KeySize)
        return false;
    const qint64 got = file.read(reinterpret_cast<char *>(key.data()), KeySize);
    key.valid = got == KeySize;
    return key.valid;
}

// Creates the key file once: written under a temporary name (made 0600) and renamed into place
// without replacing, so a key another process made first wins and nobody reads half a key.
bool createKeyFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile temp(folder + QLatin1String("/.protect-XXXXXX"));
    if (!temp.open())
        return false;
    temp.setPermissions(OwnerOnly);
    Key fresh;
    randombytes_buf(fresh.data(), KeySize);
    const bool written =
        temp.write(reinterpret_cast<const char *>(fresh.data()), KeySize) == KeySize &&
        temp.flush();
    if (!written)
        return false;
    if (temp.rename(path)) {
        temp.setAutoRemove(false);
        return true;
    }
    return QFile::exists(path);
}

bool loadKey(Key &key, bool create)
{
    const QString path = DataProtection::keyFilePath();
    if (readKeyFile(path, key))
        return true;
    if (!create || QFile::exists(path))
        return false; // never replace an existing key: values made with it would be lost
    return createKeyFile(path) && readKeyFile(path, key);
}

} // namespace

namespace DataProtection {

QString keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QLatin1String(ProgramName) + QLatin1String("/protect.key");
}

bool isProtected(const QString &stored)
{
    return stored.startsWith(QLatin1String(Prefix));
}

QString protect(const QString &plain)
{
    if (!sodiumReady())
        return {};
    Key key;
    if (!loadKey(key, true))
        return {};
    QByteArray message = plain.toUtf8();
    QByteArray sealed(NonceSize + MacSize + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, NonceSize);
    crypto_secretbox_easy(nonce + NonceSize,
                          reinterpret_cast<const unsigned char *>(message.data()),
                          quint64(message.size()), nonce, key.data());
    sodium_memzero(message.data(), size_t(message.size()));
    return QLatin1String(Prefix) + QString::fromLatin1(sealed.toBase64());
}

Unprotected unprotect(const QString &stored)
{
    if (!isProtected(stored))
        return {Status::NotProtected, {}};
    const QByteArray encoded = stored.mid(qsizetype(sizeof(Prefix) - 1)).toLatin1();
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < NonceSize + MacSize || !sodiumReady())
        return {Status::Damaged, {}};
    Key key;
    if (!loadKey(key, false))
        return {Status::Damaged, {}};
    const QByteArray &sealed = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray message(sealed.size() - NonceSize - MacSize, '\0');
    const int failed = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(message.data()), nonce + NonceSize,
        quint64(sealed.size() - NonceSize), nonce, key.data());
    if (failed != 0)
        return {Status::Damaged, {}};
    Unprotected result{Status::Ok, QString::fromUtf8(message)};
    sodium_memzero(message.data(), size_t(message.size()));
    return result;
}

} // namespace DataProtection

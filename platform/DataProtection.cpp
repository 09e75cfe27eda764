#include "platform/DataProtection.h"

#include "platform/ProgramName.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sodium.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The key is trusted only from a regular file of the key's size that the user owns and nobody
// else may read or write, opened without following a link: a key another user could read, or
// could have put there, would protect nothing. Such a file is left as it is and no key is used.
bool readKeyFile(const QString &path, Key &key)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool trusted = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                         (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 && st.st_size == KeySize;
    qsizetype got = 0;
    while (trusted && got < KeySize) {
        const ssize_t n = ::read(fd, key.data() + got, size_t(KeySize - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    key.valid = trusted && got == KeySize;
    return key.valid;
}

// Anything at all at the path, a link to nowhere included.
bool somethingAt(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT;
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
    // link() never replaces what is there, a link to nowhere included.
    const QByteArray target = QFile::encodeName(path);
    const bool linked =
        ::link(QFile::encodeName(temp.fileName()).constData(), target.constData()) == 0;
    return linked || errno == EEXIST;
}

bool loadKey(Key &key, bool create)
{
    const QString path = DataProtection::keyFilePath();
    if (readKeyFile(path, key))
        return true;
    if (!create || somethingAt(path))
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

#include "platform/DataProtection.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

int fileMode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

using DataProtection::Status;
Q_DECLARE_METATYPE(DataProtection::Status)

class TestDataProtection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void keyFileIsPrivateAndKept();
    void unprotectedAndDamaged_data();
    void unprotectedAndDamaged();
    void lostKeyMeansDamaged();
    void badKeyFileIsNeverReplaced();
    void untrustedKeyFileIsNotUsed_data();
    void untrustedKeyFileIsNotUsed();

private:
    std::unique_ptr<TempHome> home_;
};

void TestDataProtection::init()
{
    home_ = std::make_unique<TempHome>();
    QVERIFY(home_->isValid());
}

void TestDataProtection::cleanup()
{
    home_.reset();
}

void TestDataProtection::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("word") << QStringLiteral("hunter2");
    QTest::newRow("empty") << QString();
    QTest::newRow("unicode") << QStringLiteral("pässwörd ✓ 秘密");
    QTest::newRow("longest") << QString(65, QLatin1Char('x'));
}

void TestDataProtection::roundTrip()
{
    QFETCH(QString, plain);
    const QString sealed = DataProtection::protect(plain);
    QVERIFY(sealed.startsWith(QLatin1String(DataProtection::Prefix)));
    QVERIFY(DataProtection::isProtected(sealed));
    if (!plain.isEmpty())
        QVERIFY(!sealed.contains(plain));
    // A fresh nonce each time: the same text never seals the same way twice.
    QVERIFY(DataProtection::protect(plain) != sealed);
    const auto opened = DataProtection::unprotect(sealed);
    QCOMPARE(opened.status, Status::Ok);
    QCOMPARE(opened.text, plain);
}

void TestDataProtection::keyFileIsPrivateAndKept()
{
    const QString path = DataProtection::keyFilePath();
    QCOMPARE(path, home_->configDir() + QStringLiteral("/Tarnwick/protect.key"));
    QVERIFY(!QFile::exists(path));
    const QString sealed = DataProtection::protect(QStringLiteral("a"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(fileMode(path), 0600);
    QCOMPARE(QFile(path).size(), 32);

    // The key made first is the one used from then on (one opened up to others is not: see
    // untrustedKeyFileIsNotUsed).
    QFile key(path);
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray first = key.readAll();
    key.close();
    QVERIFY(!DataProtection::protect(QStringLiteral("b")).isEmpty());
    QVERIFY(key.open(QIODevice::ReadOnly));
    QCOMPARE(key.readAll(), first);
    QCOMPARE(DataProtection::unprotect(sealed).text, QStringLiteral("a"));
}

void TestDataProtection::unprotectedAndDamaged_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Status>("status");
    QTest::newRow("plain") << QStringLiteral("oldpass") << Status::NotProtected;
    QTest::newRow("empty") << QString() << Status::NotProtected;
    QTest::newRow("prefix only") << QStringLiteral("tw1:") << Status::Damaged;
    QTest::newRow("not base64") << QStringLiteral("tw1:!!**") << Status::Damaged;
    QTest::newRow("too short") << QStringLiteral("tw1:AAAA") << Status::Damaged;
    QTest::newRow("forged") << QStringLiteral("tw1:") +
                                   QString::fromLatin1(QByteArray(60, 'k').toBase64())
                            << Status::Damaged;
}

void TestDataProtection::unprotectedAndDamaged()
{
    QFETCH(QString, stored);
    QFETCH(Status, status);
    DataProtection::protect(QStringLiteral("make a key"));
    const auto opened = DataProtection::unprotect(stored);
    QCOMPARE(opened.status, status);
    QCOMPARE(opened.text, QString());
}

void TestDataProtection::lostKeyMeansDamaged()
{
    const QString sealed = DataProtection::protect(QStringLiteral("secret"));
    // One flipped cipher byte fails authentication.
    QByteArray raw = QByteArray::fromBase64(sealed.mid(4).toLatin1());
    raw[raw.size() - 1] = char(raw.at(raw.size() - 1) ^ 1);
    QCOMPARE(DataProtection::unprotect(QStringLiteral("tw1:") + QString::fromLatin1(raw.toBase64()))
                 .status,
             Status::Damaged);
    // Truncated.
    QCOMPARE(DataProtection::unprotect(sealed.left(sealed.size() - 8)).status, Status::Damaged);

    QVERIFY(QFile::remove(DataProtection::keyFilePath()));
    QCOMPARE(DataProtection::unprotect(sealed).status, Status::Damaged);
    QVERIFY(!QFile::exists(DataProtection::keyFilePath())); // reading never makes a key
}

void TestDataProtection::badKeyFileIsNeverReplaced()
{
    const QString path = DataProtection::keyFilePath();
    QVERIFY(QDir().mkpath(home_->configDir() + QStringLiteral("/Tarnwick")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();
    QCOMPARE(DataProtection::protect(QStringLiteral("secret")), QString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("short"));
}

void TestDataProtection::untrustedKeyFileIsNotUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to the key") << "link";
    QTest::newRow("link to nowhere") << "dangling link";
    QTest::newRow("one byte short") << "short";
    QTest::newRow("one byte more") << "long";
    QTest::newRow("readable by others") << "0644";
    QTest::newRow("writable by the group") << "0620";
    QTest::newRow("owned by another user") << "owner";
    QTest::newRow("a pipe") << "pipe";
}

// A key file that is not the user's own private file of the key's size: values made with the
// good key read as damaged, nothing new is protected, and what is there stays as it was.
void TestDataProtection::untrustedKeyFileIsNotUsed()
{
    QFETCH(QString, kind);
    const QString path = DataProtection::keyFilePath();
    const QString sealed = DataProtection::protect(QStringLiteral("secret"));
    QVERIFY(!sealed.isEmpty());
    QFile good(path);
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray key = good.readAll();
    good.close();
    const QByteArray name = QFile::encodeName(path);
    const QString aside = home_->root() + QStringLiteral("/aside.key");
    if (kind == "link" || kind == "dangling link") {
        QVERIFY(QFile::rename(path, aside));
        if (kind == "dangling link")
            QVERIFY(QFile::remove(aside));
        QCOMPARE(::symlink(QFile::encodeName(aside).constData(), name.constData()), 0);
    } else if (kind == "short" || kind == "long") {
        QVERIFY(good.open(QIODevice::WriteOnly | QIODevice::Truncate));
        good.write(kind == "short" ? key.left(key.size() - 1) : key + 'x');
        good.close();
    } else if (kind == "0644" || kind == "0620") {
        QCOMPARE(::chmod(name.constData(), mode_t(kind.toInt(nullptr, 8))), 0);
    } else if (kind == "owner") {
        if (::geteuid() != 0)
            QSKIP("changing the owner needs root");
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    } else if (kind == "pipe") {
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    }
    struct stat before
    {
    };
    QCOMPARE(::lstat(name.constData(), &before), 0);

    QCOMPARE(DataProtection::unprotect(sealed).status, Status::Damaged);
    QCOMPARE(DataProtection::unprotect(sealed).text, QString());
    QCOMPARE(DataProtection::protect(QStringLiteral("new secret")), QString());

    struct stat after
    {
    };
    QCOMPARE(::lstat(name.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino); // not replaced by a new key
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_size, before.st_size);
    if (kind == "link") {
        QFile target(aside);
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), key);
    }
}

QTEST_GUILESS_MAIN(TestDataProtection)
#include "tst_dataprotection.moc"

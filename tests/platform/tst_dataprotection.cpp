#include "platform/DataProtection.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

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

    // A key file opened up by someone is tightened again and still works.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    QCOMPARE(DataProtection::unprotect(sealed).text, QStringLiteral("a"));
    QCOMPARE(fileMode(path), 0600);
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

QTEST_GUILESS_MAIN(TestDataProtection)
#include "tst_dataprotection.moc"

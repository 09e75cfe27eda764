#include "engine/Bzip2Blocks.h"
#include "engine/SecretHold.h"
#include "engine/UnzipControl.h"
#include "engine/WorkerCount.h"
#include "engine/ZipControl.h"
#include "platform/DataProtection.h"
#include "platform/SettingsStore.h"
#include "shared/ProgramState.h"
#include "shared/Settings.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

int fileMode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray storeBytes()
{
    QFile file(SettingsStore::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numericReading_data();
    void numericReading();
    void freshStoreMeanings();
    void compression_data();
    void compression();
    void storedOptionsReachTheirFields();
    void blankFlagIsOnNumericallyButNotExactly();
    void zip2exePathSpellings();
    void outOfRangeNumberIsNoValue();
    void keyWithoutNameIsNotListed();
    void protectedRoundTrip();
    void heldPasswordKeepsProcessOutOfDumps();
    void legacyPlainPassword();
    void damagedProtectedValue();
    void protectionFailureNeverLeavesClearText_data();
    void protectionFailureNeverLeavesClearText();
    void workerCounts_data();
    void workerCounts();

private:
    std::unique_ptr<TempHome> home_;
};

void TestSettings::init()
{
    resetSharedState();
    home_ = std::make_unique<TempHome>();
    QVERIFY(home_->isValid());
}

void TestSettings::cleanup()
{
    home_.reset();
}

void TestSettings::numericReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << "" << true << 0;
    QTest::newRow("plain") << "7" << true << 7;
    QTest::newRow("leading blank") << " 1" << true << 1;
    QTest::newRow("blanks and tab") << " \t 12abc" << true << 12;
    QTest::newRow("not a number") << "abc" << true << 0;
    QTest::newRow("blank inside") << "1 2" << true << 1;
    QTest::newRow("sign then blank") << "- 5" << true << 0;
    QTest::newRow("negative") << "-5" << true << -5;
    QTest::newRow("plus") << "+3" << true << 3;
    QTest::newRow("fraction down") << "7.4" << true << 7;
    QTest::newRow("half to even down") << "2.5" << true << 2;
    QTest::newRow("half to even up") << "3.5" << true << 4;
    QTest::newRow("negative half") << "-2.5" << true << -2;
    QTest::newRow("bare fraction") << ".6" << true << 1;
    QTest::newRow("trailing point") << "5." << true << 5;
    QTest::newRow("exponent not taken") << "1e3" << true << 1;
    QTest::newRow("largest") << "32767" << true << 32767;
    QTest::newRow("smallest") << "-32768" << true << -32768;
    QTest::newRow("rounds into range") << "32767.4" << true << 32767;
    QTest::newRow("one over") << "32768" << false << 0;
    QTest::newRow("one under") << "-32769" << false << 0;
    QTest::newRow("rounds out of range") << "32767.5" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
    QTest::newRow("overflows a double") << QString(400, QLatin1Char('9')) << false << 0;
    QTest::newRow("window height") << "7200" << true << 7200;
}

void TestSettings::numericReading()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(int, value);
    const std::optional<qint16> got = numericValue(text);
    QCOMPARE(got.has_value(), fits);
    if (fits)
        QCOMPARE(int(*got), value);

    // The same reading through the store, with readFlag taking "no value" as 0.
    QVERIFY(writeSetting(Section::Position, Key::Left, text));
    QCOMPARE(readNumber(Section::Position, Key::Left), got);
    QCOMPARE(int(readFlag(Section::Position, Key::Left)), fits ? value : 0);
}

void TestSettings::freshStoreMeanings()
{
    ActiveZipOptions = ZipOptions{};
    ActiveZipOptions.zipAction = 3;
    ActiveZipOptions.encrypt = 1;
    ActiveZipOptions.compressionLevel = 2;
    ActiveZipOptions.password = QStringLiteral("stale");
    ActiveUnzipOptions.decrypt = 1;
    ActiveUnzipOptions.password = QStringLiteral("stale");

    QCOMPARE(readSetting(Section::UnZipOptions, Key::Restore), QString());
    loadActiveOptions();

    const ZipOptions &z = ActiveZipOptions;
    QCOMPARE(z.zipAction, qint16(3)); // never stored, so never loaded
    for (qint16 flag : {z.deleteSources, z.encrypt, z.multipleDisks, z.recurseFolders,
                        z.storeFolderNames, z.addComment, z.useTempPath, z.shortenNames})
        QCOMPARE(flag, qint16(0));
    QCOMPARE(z.compressionLevel, qint16(7));
    QCOMPARE(z.password, QString());
    QCOMPARE(z.commentText, QString());
    QCOMPARE(z.tempPath, QString());

    QCOMPARE(readSetting(Section::UnZipOptions, Key::Restore), QStringLiteral("1"));
    QCOMPARE(ActiveUnzipOptions.restore, qint16(1));
    QCOMPARE(ActiveUnzipOptions.decrypt, qint16(0));
    QCOMPARE(ActiveUnzipOptions.update, qint16(0));
    QCOMPARE(ActiveUnzipOptions.password, QString());

    QCOMPARE(readSetting(Section::Position, Key::Height), QString());
    QVERIFY(readSection(Section::RecentFiles).isEmpty());
    QCOMPARE(readSetting(Section::Path, Key::Add), QString());
}

void TestSettings::compression_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("level");
    QTest::newRow("missing") << false << "" << 7;
    QTest::newRow("empty") << true << "" << 7;
    QTest::newRow("none") << true << "0" << 0;
    QTest::newRow("maximum") << true << "10" << 10;
    QTest::newRow("blank first") << true << " 9" << 9;
    QTest::newRow("not a number") << true << "x" << 0;
}

void TestSettings::compression()
{
    QFETCH(bool, write);
    QFETCH(QString, stored);
    QFETCH(int, level);
    if (write)
        QVERIFY(writeSetting(Section::ZipOptions, Key::Compression, stored));
    loadActiveOptions();
    QCOMPARE(int(ActiveZipOptions.compressionLevel), level);
}

void TestSettings::storedOptionsReachTheirFields()
{
    // Distinct numbers show a field read from the wrong key.
    const QList<std::pair<const char *, const char *>> zipValues = {
        {Key::Delete, "1"},   {Key::Encrypt, "2"}, {Key::Multiple, "3"},
        {Key::Recurse, "4"},  {Key::Store, "5"},   {Key::Comment, "6"},
        {Key::TempFlag, "8"}, {Key::Shorten, "9"}, {Key::Compression, "10"},
    };
    for (const auto &[key, value] : zipValues)
        QVERIFY(writeSetting(Section::ZipOptions, key, QString::fromLatin1(value)));
    QVERIFY(writeSetting(Section::ZipOptions, Key::CommentText, QStringLiteral("Hello\r\n")));
    QVERIFY(writeSetting(Section::ZipOptions, Key::TempPath, QStringLiteral("/scratch")));
    QVERIFY(writeProtected(Section::ZipOptions, Key::EncryptCode, QStringLiteral("zip-pass")));
    QVERIFY(writeSetting(Section::UnZipOptions, Key::Restore, QStringLiteral(" 0")));
    QVERIFY(writeSetting(Section::UnZipOptions, Key::Decrypt, QStringLiteral(" 3")));
    QVERIFY(writeSetting(Section::UnZipOptions, Key::Update, QStringLiteral(" 4")));
    QVERIFY(writeProtected(Section::UnZipOptions, Key::DecryptCode, QStringLiteral("unzip-pass")));
    QVERIFY(writeSetting(Section::ZipOptions, Key::EncryptMethod, QStringLiteral("1")));
    QVERIFY(writeSetting(Section::ZipOptions, Key::VolumeSize, QStringLiteral("700 MB")));
    QVERIFY(writeSetting(Section::UnZipOptions, Key::NameCodePage, QStringLiteral("866")));

    loadActiveOptions();
    const ZipOptions &z = ActiveZipOptions;
    QCOMPARE(z.deleteSources, qint16(1));
    QCOMPARE(z.encrypt, qint16(2));
    QCOMPARE(z.multipleDisks, qint16(3));
    QCOMPARE(z.recurseFolders, qint16(4));
    QCOMPARE(z.storeFolderNames, qint16(5));
    QCOMPARE(z.addComment, qint16(6));
    QCOMPARE(z.useTempPath, qint16(8));
    QCOMPARE(z.shortenNames, qint16(9));
    QCOMPARE(z.compressionLevel, qint16(10));
    QCOMPARE(z.commentText, QStringLiteral("Hello\r\n"));
    QCOMPARE(z.tempPath, QStringLiteral("/scratch"));
    QCOMPARE(z.password, QStringLiteral("zip-pass"));
    QCOMPARE(z.encryptMethod, qint16(1));
    QCOMPARE(z.volumeSize, qint64(700) << 20);
    QCOMPARE(ActiveUnzipOptions.nameCodePage, 866);

    // A stored " 0" is not empty, so it is not replaced by "1".
    QCOMPARE(readSetting(Section::UnZipOptions, Key::Restore), QStringLiteral(" 0"));
    QCOMPARE(ActiveUnzipOptions.restore, qint16(0));
    QCOMPARE(ActiveUnzipOptions.decrypt, qint16(3));
    QCOMPARE(ActiveUnzipOptions.update, qint16(4));
    QCOMPARE(ActiveUnzipOptions.password, QStringLiteral("unzip-pass"));
}

void TestSettings::blankFlagIsOnNumericallyButNotExactly()
{
    QVERIFY(writeSetting(Section::UnZipOptions, Key::Update, QStringLiteral(" 1")));
    QVERIFY(writeSetting(Section::Preferences, Key::ViewerDefault, QStringLiteral(" 1")));
    QCOMPARE(readFlag(Section::UnZipOptions, Key::Update), qint16(1));
    // Exact readers compare the text as stored: the blank survives the store.
    QCOMPARE(readSetting(Section::Preferences, Key::ViewerDefault), QStringLiteral(" 1"));
    QVERIFY(readSetting(Section::Preferences, Key::ViewerDefault) != QLatin1String("1"));
}

void TestSettings::zip2exePathSpellings()
{
    QVERIFY(writeSetting(Section::Preferences, Key::Zip2exePath, QStringLiteral("/opt/a.exe")));
    QCOMPARE(readSetting(Section::Preferences, Key::Zip2ExePath), QStringLiteral("/opt/a.exe"));
    QVERIFY(writeSetting(Section::Preferences, Key::Zip2ExePath, QStringLiteral("/opt/b.exe")));
    QCOMPARE(readSetting(Section::Preferences, Key::Zip2exePath), QStringLiteral("/opt/b.exe"));
    QCOMPARE(readSection(Section::Preferences).size(), 1);
}

// A hand-edited "=value" line has no name to read it by: a section lists only what its keys
// can reach.
void TestSettings::keyWithoutNameIsNotListed()
{
    QVERIFY(writeSetting(Section::RecentFiles, "RecentFile1", "/tmp/a.zip"));
    QFile file(SettingsStore::filePath());
    QVERIFY(file.open(QIODevice::Append));
    file.write("=/tmp/nameless.zip\n");
    file.close();
    const auto pairs = readSection(Section::RecentFiles);
    QCOMPARE(pairs.size(), 1);
    QCOMPARE(pairs[0].first, QStringLiteral("RecentFile1"));
    for (const auto &[key, value] : pairs)
        QCOMPARE(readSetting(Section::RecentFiles, key), value);
}

void TestSettings::outOfRangeNumberIsNoValue()
{
    // A window placement from a very large screen.
    QVERIFY(writeSetting(Section::Position, Key::Height, QStringLiteral("40000")));
    QVERIFY(writeSetting(Section::Position, Key::Width, QStringLiteral("9000")));
    QCOMPARE(readNumber(Section::Position, Key::Height), std::nullopt);
    QCOMPARE(readNumber(Section::Position, Key::Width), std::optional<qint16>(9000));
}

void TestSettings::protectedRoundTrip()
{
    const QString password = QStringLiteral("Correct-Horse-7");
    QVERIFY(writeProtected(Section::ZipOptions, Key::EncryptCode, password));
    const QString stored = readSetting(Section::ZipOptions, Key::EncryptCode);
    QVERIFY(DataProtection::isProtected(stored));
    QVERIFY(!stored.contains(password));
    QVERIFY(!storeBytes().contains(password.toUtf8()));
    QCOMPARE(readProtected(Section::ZipOptions, Key::EncryptCode), password);
    QCOMPARE(fileMode(DataProtection::keyFilePath()), 0600);

    // Clearing the password stores the empty text, read back as no password.
    QVERIFY(writeProtected(Section::ZipOptions, Key::EncryptCode, QString()));
    QCOMPARE(readProtected(Section::ZipOptions, Key::EncryptCode), QString());
}

// The options' passwords, read at start-up, are held for the whole run: no core dump then.
void TestSettings::heldPasswordKeepsProcessOutOfDumps()
{
    QVERIFY(SecretHold::processDumpable());
    QVERIFY(writeProtected(Section::UnZipOptions, Key::DecryptCode, QStringLiteral("held")));
    loadActiveOptions();
    QVERIFY(!SecretHold::processDumpable());
    resetSharedState();
    QVERIFY(SecretHold::processDumpable());
    loadActiveOptions();
    QVERIFY(!SecretHold::processDumpable());
    QVERIFY(writeProtected(Section::UnZipOptions, Key::DecryptCode, QString()));
    loadActiveOptions();
    QVERIFY(SecretHold::processDumpable());
}

void TestSettings::legacyPlainPassword()
{
    QVERIFY(writeSetting(Section::ZipOptions, Key::EncryptCode, QStringLiteral("oldpass")));
    loadActiveOptions();
    QCOMPARE(ActiveZipOptions.password, QStringLiteral("oldpass"));
    // It does not stay in clear once read.
    QVERIFY(DataProtection::isProtected(readSetting(Section::ZipOptions, Key::EncryptCode)));
    QVERIFY(!storeBytes().contains("oldpass"));
    QCOMPARE(readProtected(Section::ZipOptions, Key::EncryptCode), QStringLiteral("oldpass"));

    // And the next save stores the new one protected.
    QVERIFY(writeProtected(Section::ZipOptions, Key::EncryptCode, QStringLiteral("newpass")));
    QVERIFY(!storeBytes().contains("newpass"));
    QCOMPARE(readProtected(Section::ZipOptions, Key::EncryptCode), QStringLiteral("newpass"));
}

void TestSettings::damagedProtectedValue()
{
    QVERIFY(writeProtected(Section::UnZipOptions, Key::DecryptCode, QStringLiteral("real")));
    QString stored = readSetting(Section::UnZipOptions, Key::DecryptCode);
    stored.chop(6);
    QVERIFY(writeSetting(Section::UnZipOptions, Key::DecryptCode, stored));
    loadActiveOptions();
    QCOMPARE(ActiveUnzipOptions.password, QString());
    QCOMPARE(readProtected(Section::UnZipOptions, Key::DecryptCode), QString());
}

void TestSettings::protectionFailureNeverLeavesClearText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder where the key belongs") << "folder";
    QTest::newRow("a key readable by others") << "0644";
    QTest::newRow("a key of the wrong size") << "short";
    QTest::newRow("a link as the key") << "link";
}

void TestSettings::protectionFailureNeverLeavesClearText()
{
    QFETCH(QString, kind);
    const QString keyPath = DataProtection::keyFilePath();
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(keyPath));
    } else {
        QVERIFY(!DataProtection::protect(QStringLiteral("make a key")).isEmpty());
        const QByteArray name = QFile::encodeName(keyPath);
        if (kind == "0644") {
            QCOMPARE(::chmod(name.constData(), 0644), 0);
        } else if (kind == "short") {
            QVERIFY(QFile::resize(keyPath, 16));
        } else {
            const QString aside = QFileInfo(keyPath).path() + QStringLiteral("/aside.key");
            QVERIFY(QFile::rename(keyPath, aside));
            QVERIFY(QFile::link(aside, keyPath));
        }
    }
    QVERIFY(writeSetting(Section::ZipOptions, Key::EncryptCode, QStringLiteral("oldpass")));

    // The legacy value serves this once, but does not stay in clear since it cannot be
    // protected.
    QCOMPARE(readProtected(Section::ZipOptions, Key::EncryptCode), QStringLiteral("oldpass"));
    QCOMPARE(readSetting(Section::ZipOptions, Key::EncryptCode), QString());
    QVERIFY(!storeBytes().contains("oldpass"));

    // A new password that cannot be protected is not stored in clear, and the old one goes.
    QVERIFY(writeSetting(Section::ZipOptions, Key::EncryptCode, QStringLiteral("oldpass")));
    QVERIFY(!writeProtected(Section::ZipOptions, Key::EncryptCode, QStringLiteral("newpass")));
    QCOMPARE(readSetting(Section::ZipOptions, Key::EncryptCode), QString());
    QVERIFY(!storeBytes().contains("newpass"));
    QVERIFY(!storeBytes().contains("oldpass"));
}

void TestSettings::workerCounts_data()
{
    QTest::addColumn<QString>("stored"); // null: no key
    QTest::addColumn<int>("onControl");  // set on the control itself; 0 none
    QTest::addColumn<int>("expected");   // 0: the machine's own count for the kind
    QTest::newRow("no key") << QString() << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("three") << "3" << 0 << 3;
    QTest::newRow("leading blank") << " 4" << 0 << 4;
    QTest::newRow("one") << "1" << 0 << 1;
    QTest::newRow("above the extraction cap") << "12" << 0 << 12;
    QTest::newRow("zero is automatic") << "0" << 0 << 0;
    QTest::newRow("negative") << "-2" << 0 << 0;
    QTest::newRow("not a number") << "many" << 0 << 0;
    QTest::newRow("absurdly many") << "300" << 0 << 0;
    QTest::newRow("beyond 16 bits") << "99999" << 0 << 0;
    QTest::newRow("the control's own count wins") << "3" << 5 << 5;
}

void TestSettings::workerCounts()
{
    QFETCH(QString, stored);
    QFETCH(int, onControl);
    QFETCH(int, expected);
    if (!stored.isNull())
        QVERIFY(writeSetting("Preferences", "Workers", stored));
    loadActiveOptions();
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    UnzipControl unzip;
    ZipControl zip;
    if (onControl) {
        unzip.setWorkerCount(onControl);
        zip.setWorkerCount(onControl);
    }
    // Extraction and test stop at 8 cores; compression takes them all.
    QCOMPARE(unzip.workerCount(), expected ? expected : std::min(cores, 8));
    QCOMPARE(zip.workerCount(), expected ? expected : cores);
    // bzip2's decoding pool belongs to no control: the stored count alone sizes it.
    QCOMPARE(int(bzip2PoolThreads()), onControl ? stored.toInt() : expected ? expected : cores);
    WorkerCount::setPreferred(0);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

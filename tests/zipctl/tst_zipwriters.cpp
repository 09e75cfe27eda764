// Writers of one archive: two at once never lose each other's entries, a held archive stops
// a writer after the wait, and a killed write leaves nothing in the archive's folder.

#include "tests/support/ArchiveBuilder.h"

#include "engine/ResultCodes.h"
#include "engine/ZipControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace AB = ArchiveBuilder;

namespace {

QString driver()
{
    return QCoreApplication::applicationDirPath() + "/twzip";
}

QStringList entryNames(const QString &archive)
{
    const AB::ToolResult r = AB::unzip({"-Z1", archive});
    QStringList names = QString::fromUtf8(r.output).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

QByteArray wordy(int size, quint32 seed)
{
    static const char *words[] = {"tarn", "wick", "zip", "entry", "folder", "\n"};
    QRandomGenerator rng(seed);
    QByteArray out;
    while (out.size() < size)
        out += QByteArray(words[rng.bounded(6)]) + ' ';
    out.truncate(size);
    return out;
}

// Holds the lock a writer takes: on the archive, or on its folder before there is one.
class HeldLock
{
public:
    explicit HeldLock(const QString &path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~HeldLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

int add(ZipControl &dz, const QString &archive, const QString &file)
{
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::ItemList, u'"' + file + u'"');
    dz.set(Zip::Action, Zip::Add);
    return dz.get(Zip::ResultCode).toInt();
}

} // namespace

class TestZipWriters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void twoWritersKeepBothSets();
    void heldArchiveStopsAfterTheWait_data();
    void heldArchiveStopsAfterTheWait();
    void cancelWhileWaiting();
    void killedWriteLeavesOnlyTheArchive();
    void nextWriteRemovesLeftTempFiles();
};

void TestZipWriters::initTestCase()
{
    QVERIFY2(QFileInfo(driver()).isExecutable(), "twzip is not built");
    QVERIFY(AB::toolAvailable("unzip"));
}

void TestZipWriters::twoWritersKeepBothSets()
{
    QTemporaryDir dir;
    QList<QPair<QString, QByteArray>> files;
    for (int i = 0; i < 3; ++i) {
        files.append({QString("one/a%1.txt").arg(i), wordy(1 << 20, quint32(i))});
        files.append({QString("two/b%1.txt").arg(i), wordy(1 << 20, quint32(10 + i))});
    }
    QVERIFY(AB::writeFiles(dir.path(), files));
    QStringList expected;
    for (const auto &f : files)
        expected.append(f.first);
    QStringList withSeed = expected + QStringList{"seed.txt"};
    expected.sort();
    withSeed.sort();
    QVERIFY(AB::writeFile(dir.path(), "seed.txt", "seed"));

    const QString archive = dir.path() + "/both.zip";
    for (int round = 0; round < 20; ++round) {
        QFile::remove(archive);
        // Half the rounds both create the archive, half both change one that is there.
        const bool existing = round % 2;
        if (existing) {
            ZipControl dz;
            QCOMPARE(add(dz, archive, dir.path() + "/seed.txt"), 0);
        }
        QProcess first, second;
        for (QProcess *p : {&first, &second})
            p->setWorkingDirectory(dir.path());
        first.start(driver(), {"-j", "1", "set", "8", "1", "add", archive, "one"});
        second.start(driver(), {"-j", "1", "set", "8", "1", "add", archive, "two"});
        QVERIFY(first.waitForFinished(60000) && second.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(entryNames(archive), existing ? withSeed : expected);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"both.zip", "seed.txt"}));
    }
}

void TestZipWriters::heldArchiveStopsAfterTheWait_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("archive there") << true;
    QTest::newRow("archive to be made") << false;
}

void TestZipWriters::heldArchiveStopsAfterTheWait()
{
    QFETCH(bool, existing);
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"in/old.txt", "old"}, {"in/new.txt", "new"}}));
    const QString archive = dir.path() + "/held.zip";
    if (existing) {
        ZipControl dz;
        QCOMPARE(add(dz, archive, dir.path() + "/in/old.txt"), 0);
    }
    const QByteArray before = AB::readFile(archive);

    qputenv("TARNWICK_LOCK_WAIT_MS", "400");
    {
        const HeldLock lock(existing ? archive : dir.path());
        QVERIFY(lock.held());
        ZipControl dz;
        QStringList entries;
        connect(&dz, &ZipControl::entry, &dz, [&](const QString &name) { entries.append(name); });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(add(dz, archive, dir.path() + "/in/new.txt"), int(ZipCode::ArchiveInUse));
        QVERIFY(clock.elapsed() >= 400);
        QVERIFY2(!entries.isEmpty() &&
                     entries.first().startsWith("Waiting for another program to finish with "),
                 qPrintable(entries.join(u'|')));
        QCOMPARE(AB::readFile(archive), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 existing ? QStringList{"held.zip"} : QStringList{});
    }
    // Once the other writer is done, the same write goes through.
    ZipControl dz;
    QCOMPARE(add(dz, archive, dir.path() + "/in/new.txt"), 0);
    QCOMPARE(entryNames(archive),
             existing ? QStringList({"new.txt", "old.txt"}) : QStringList{"new.txt"});
    qunsetenv("TARNWICK_LOCK_WAIT_MS");
}

void TestZipWriters::cancelWhileWaiting()
{
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"old.txt", "old"}, {"new.txt", "new"}}));
    const QString archive = dir.path() + "/held.zip";
    ZipControl dz;
    QCOMPARE(add(dz, archive, dir.path() + "/old.txt"), 0);
    const QByteArray before = AB::readFile(archive);
    const HeldLock lock(archive);
    QVERIFY(lock.held());
    // The full wait would fail the test on its time limit; the cancel must end it.
    connect(&dz, &ZipControl::entry, &dz, [&dz](const QString &name) {
        if (name.startsWith("Waiting"))
            dz.requestCancel();
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(add(dz, archive, dir.path() + "/new.txt"), int(ZipCode::Cancelled));
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(AB::readFile(archive), before);
}

void TestZipWriters::killedWriteLeavesOnlyTheArchive()
{
    QTemporaryDir sources, dir;
    QVERIFY(
        AB::writeFiles(sources.path(), {{"small.txt", "small"}, {"slow.txt", wordy(64 << 20, 9)}}));
    const QString archive = dir.path() + "/k.zip";
    {
        ZipControl dz;
        QCOMPARE(add(dz, archive, sources.path() + "/small.txt"), 0);
    }
    const QByteArray original = AB::readFile(archive);

    QProcess child;
    child.start(driver(),
                {"-e", "-j", "1", "set", "8", "10", "add", archive, sources.path() + "/slow.txt"});
    QVERIFY(child.waitForStarted());
    // Killed once the big entry is being written, well before it is done.
    bool writing = false;
    while (!writing && child.waitForReadyRead(20000)) {
        while (child.canReadLine())
            writing = writing || child.readLine().startsWith("entry ");
    }
    QVERIFY(writing);
    QTest::qWait(50);
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"k.zip"});
    QCOMPARE(AB::readFile(archive), original);
}

void TestZipWriters::nextWriteRemovesLeftTempFiles()
{
    QTemporaryDir dir;
    QVERIFY(AB::writeFile(dir.path(), "in/a.txt", "a"));
    // As the named fallback leaves them, for this archive and for another one of the folder;
    // one still held by a living run stays, and files that only look alike stay.
    const QStringList left{".k.zip.abc123.twtmp", ".other.zip.9x8y7z.twtmp"};
    const QStringList kept{".held.zip.qwerty.twtmp", "k.zip.abc123.twtmp", ".k.zip.short.twtmp"};
    for (const QString &name : left + kept)
        QVERIFY(AB::writeFile(dir.path(), name, "partial"));
    const HeldLock living(dir.path() + "/.held.zip.qwerty.twtmp");
    QVERIFY(living.held());

    ZipControl dz;
    QCOMPARE(add(dz, dir.path() + "/k.zip", dir.path() + "/in/a.txt"), 0);
    QStringList expected = kept + QStringList{"k.zip"};
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

QTEST_GUILESS_MAIN(TestZipWriters)
#include "tst_zipwriters.moc"

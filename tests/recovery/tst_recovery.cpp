// Repair of damaged archives through the zip control: what comes back is checked by unzip.

#include "tests/support/ArchiveBuilder.h"

#include "engine/ResultCodes.h"
#include "engine/ZipControl.h"
#include "engine/ZipRecovery.h"
#include "engine/ZipWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

namespace AB = ArchiveBuilder;

namespace {

using Files = QList<QPair<QString, QByteArray>>;

QByteArray textLike(int size, int seed)
{
    QByteArray out;
    for (int i = 0; out.size() < size; ++i)
        out += QByteArray::number((i * 7919 + seed) % 100003) + (i % 9 ? " " : "\n");
    out.truncate(size);
    return out;
}

// Entries in the order written; the last is the largest, so a cut in its data spares the rest.
Files sampleFiles()
{
    return {{"one.txt", textLike(20000, 1)},
            {"two.bin", AB::randomBytes(4000, 2)},
            {"sub/three.txt", textLike(9000, 3)},
            {"four.txt", textLike(300, 4)},
            {"last.bin", AB::randomBytes(60000, 5)}};
}

// Archive kinds: zip itself (deflate or bzip2, .bin stored), and python's zipfile writing to a pipe
// (data descriptors without sizes in the headers), stored or deflated, and forced zip64.
const char pythonWriter[] = R"(
import sys, zipfile
out, kind = sys.argv[1], sys.argv[2]
names = sys.argv[3:]
class Pipe:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
method = zipfile.ZIP_STORED if kind == 'stored-pipe' else zipfile.ZIP_DEFLATED
with open(out, 'wb') as f:
    target = f if kind == 'zip64' else Pipe(f)
    with zipfile.ZipFile(target, 'w', method) as z:
        z.comment = b'kept comment'
        for n in names:
            with z.open(n, 'w', force_zip64=(kind == 'zip64')) as e:
                e.write(open(n, 'rb').read())
)";

QString makeArchive(const QString &folder, const QString &kind, const Files &files)
{
    if (!AB::writeFiles(folder, files))
        return {};
    QStringList names;
    for (const auto &f : files)
        names.append(f.first);
    const QString archive = folder + "/a.zip";
    const bool byZip = kind == "zip" || kind == "bzip2";
    const QStringList method = kind == "bzip2" ? QStringList{"-Z", "bzip2"} : QStringList{};
    const AB::ToolResult r =
        byZip ? AB::zipFiles(folder, archive, names, QStringList{"-n", ".bin"} + method)
              : AB::run("python3", QStringList{"-c", pythonWriter, archive, kind} + names, folder);
    for (const QString &name : names)
        QFile::remove(folder + u'/' + name);
    if (r.exitCode != 0)
        return {};
    if (byZip &&
        AB::run("python3", {"-c",
                            "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'a') as z: "
                            "z.comment = b'kept comment'",
                            archive})
                .exitCode != 0)
        return {};
    return archive;
}

qsizetype directoryStart(const QByteArray &b)
{
    return b.indexOf(QByteArray("PK\x01\x02", 4));
}

QByteArray damaged(QByteArray b, const QString &how)
{
    const qsizetype cd = directoryStart(b);
    const qsizetype end = b.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (how == "cut in data")
        b.truncate(b.lastIndexOf(QByteArray("PK\x03\x04", 4)) + 20000);
    else if (how == "cut in directory")
        b.truncate(cd + (end - cd) / 2);
    else if (how == "cut before end record")
        b.truncate(end);
    else if (how == "directory zeroed")
        b.replace(cd, b.size() - cd, QByteArray(b.size() - cd, '\0'));
    else if (how == "directory signatures broken")
        for (qsizetype at = cd; at >= 0; at = b.indexOf(QByteArray("PK\x01\x02", 4), at + 1))
            b[at + 2] = 'x';
    else if (how == "garbage around")
        b = QByteArray(333, 'G') + b + QByteArray(77, 'T');
    else if (how == "local header signature broken")
        b[b.indexOf("sub/three.txt") - 30 + 3] = 0;
    else if (how == "local size hit")
        // two.bin's compressed size in its header only; the directory still has it right.
        b[b.indexOf("two.bin") - 30 + 19] = char(b[b.indexOf("two.bin") - 30 + 19] ^ 0x40);
    else if (how == "local name length hit")
        // four.txt's name runs on over what follows it.
        b[b.indexOf("four.txt") - 30 + 26] = char(8 + 16);
    else if (how == "local sizes and directory broken") {
        // one.txt's compressed size, in the header zip wrote; then no directory to ask.
        b[b.indexOf("one.txt") - 30 + 19] = char(b[b.indexOf("one.txt") - 30 + 19] ^ 0x40);
        b.replace(cd, b.size() - cd, QByteArray(b.size() - cd, '\0'));
    }
    return b;
}

struct Run
{
    int first = -1;
    int code = -1;
    RepairOutcome outcome;
};

// As the program repairs: the strict pass, and the recovery only when it fails.
Run repair(const QString &archive, bool keepDamaged = false, const QString &password = {},
           int multiVolume = 0)
{
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::MultiVolume, multiVolume);
    dz.set(Zip::Password, password);
    dz.set(Zip::KeepDamaged, keepDamaged);
    dz.set(Zip::RepairFirst, true);
    dz.set(Zip::Action, Zip::Add);
    Run run;
    run.first = run.code = dz.get(Zip::ResultCode).toInt();
    if (run.first != 0) {
        dz.set(Zip::RepairSecond, true);
        dz.set(Zip::Action, Zip::Add);
        run.code = dz.get(Zip::ResultCode).toInt();
    }
    run.outcome = dz.lastRepair();
    return run;
}

bool peerTests(const QString &archive)
{
    return AB::unzip({"-tqq", archive}).exitCode == 0;
}

QStringList entryNames(const QString &archive)
{
    const AB::ToolResult r = AB::run("zipinfo", {"-1", archive});
    QStringList names = QString::fromUtf8(r.output).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

QByteArray entryBytes(const QString &archive, const QString &name)
{
    return AB::unzip({"-p", archive, name}).output;
}

QStringList folderNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A sink that reports a cancel from its `at`-th question on (never when `at` is 0).
class CountingSink : public ZipSink
{
public:
    explicit CountingSink(int at) : at_(at) {}
    void progress(int) override {}
    void itemProgress(int) override {}
    int ask(Zip::QuestionKind, const QString &, const QString &) override { return 1; }
    bool cancelled() const override { return ++calls_ >= at_ && at_ > 0; }
    int calls() const { return calls_; }

private:
    int at_;
    mutable int calls_ = 0;
};

} // namespace

Q_DECLARE_METATYPE(DamageReason)

class TestRecovery : public QObject
{
    Q_OBJECT
private slots:
    void recoversDamagedStructure_data();
    void recoversDamagedStructure();
    void reportsFlippedBytes_data();
    void reportsFlippedBytes();
    void keepsStoredArchiveWhole_data();
    void keepsStoredArchiveWhole();
    void keepsCutShortEntryWhole_data();
    void keepsCutShortEntryWhole();
    void recoversSplitSetWithMissingVolume();
    void writesDisketteSet();
    void keepsOriginalUnderFreeName();
    void cancelLeavesEverything();
    void soundArchiveIsNotRewritten_data();
    void soundArchiveIsNotRewritten();
    void firstPassOnlyReports_data();
    void firstPassOnlyReports();
    void nothingRecoverableMovesNothing();
    void keepsEncryptedEntries_data();
    void keepsEncryptedEntries();
};

void TestRecovery::recoversDamagedStructure_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("damage");
    const QStringList kinds{"zip", "bzip2", "deflate-pipe", "stored-pipe", "zip64"};
    const QStringList damages{"cut in data",
                              "cut in directory",
                              "cut before end record",
                              "directory zeroed",
                              "directory signatures broken",
                              "garbage around",
                              "local header signature broken",
                              "local size hit",
                              "local name length hit",
                              "local sizes and directory broken"};
    for (const QString &kind : kinds)
        for (const QString &damage : damages)
            QTest::addRow("%s, %s", qPrintable(kind), qPrintable(damage)) << kind << damage;
}

void TestRecovery::recoversDamagedStructure()
{
    QFETCH(QString, kind);
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const Files files = sampleFiles();
    const QString archive = makeArchive(dir.path(), kind, files);
    QVERIFY(!archive.isEmpty());
    const QByteArray bytes = damaged(AB::readFile(archive), damage);
    QVERIFY(AB::writeFile(dir.path(), "a.zip", bytes));

    const Run run = repair(archive);
    QVERIFY(run.first != 0);
    QCOMPARE(run.code, 0);
    QVERIFY(run.outcome.wroteArchive);
    QVERIFY(peerTests(archive));
    const bool lastLost = damage == "cut in data";
    QStringList expected;
    for (const auto &f : files) {
        if (lastLost && f.first == "last.bin")
            continue;
        expected.append(f.first);
        QCOMPARE(entryBytes(archive, f.first), f.second);
    }
    expected.sort();
    QCOMPARE(entryNames(archive), expected);
    QCOMPARE(run.outcome.recovered, int(expected.size()));
    QCOMPARE(run.outcome.unchecked, 0);
    const QList<DamagedEntry> damagedEntries =
        lastLost ? QList<DamagedEntry>{{"last.bin", DamageReason::CutShort, false}}
                 : QList<DamagedEntry>{};
    QCOMPARE(run.outcome.damaged, damagedEntries);
    // The comment comes from an end record that is still there.
    const bool endKept = !damage.startsWith("cut") && damage != "directory zeroed" &&
                         damage != "local sizes and directory broken";
    QCOMPARE(AB::readFile(archive).endsWith("kept comment"), endKept);
    // The original stays beside it, byte for byte.
    QCOMPARE(run.outcome.originalKeptAs, dir.path() + "/a.damaged.zip");
    QCOMPARE(AB::readFile(run.outcome.originalKeptAs), bytes);
    QCOMPARE(folderNames(dir.path()), (QStringList{"a.damaged.zip", "a.zip"}));
}

void TestRecovery::reportsFlippedBytes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("victim");
    QTest::addColumn<bool>("keepDamaged");
    for (const QString kind : {"zip", "stored-pipe", "deflate-pipe"}) {
        for (const QString victim : {"one.txt", "two.bin"}) {
            for (const bool keep : {false, true})
                QTest::addRow("%s, %s%s", qPrintable(kind), qPrintable(victim),
                              keep ? ", part kept" : "")
                    << kind << victim << keep;
        }
    }
}

void TestRecovery::reportsFlippedBytes()
{
    QFETCH(QString, kind);
    QFETCH(QString, victim);
    QFETCH(bool, keepDamaged);
    QTemporaryDir dir;
    const Files files = sampleFiles();
    const QString archive = makeArchive(dir.path(), kind, files);
    QVERIFY(!archive.isEmpty());
    QByteArray bytes = AB::readFile(archive);
    const qsizetype at = bytes.indexOf(victim.toUtf8()) + 1500;
    bytes[at] = char(bytes[at] ^ 0x5a);
    bytes[at + 1] = char(bytes[at + 1] ^ 0xa5);
    QVERIFY(AB::writeFile(dir.path(), "a.zip", bytes));

    const Run run = repair(archive, keepDamaged);
    QCOMPARE(run.first, int(ZipCode::ArchiveInvalid));
    QCOMPARE(run.code, 0);
    QVERIFY(peerTests(archive));
    QStringList expected;
    QByteArray original;
    for (const auto &f : files) {
        if (f.first == victim) {
            original = f.second;
            continue;
        }
        expected.append(f.first);
        QCOMPARE(entryBytes(archive, f.first), f.second);
    }
    QCOMPARE(run.outcome.recovered, int(expected.size()));
    QCOMPARE(run.outcome.damaged.size(), 1);
    const DamagedEntry entry = run.outcome.damaged.first();
    QCOMPARE(entry.name, victim);
    QCOMPARE(entry.partKept, keepDamaged);
    const bool stored = victim.endsWith(".bin") || kind == "stored-pipe";
    // Stored bytes fail their CRC; deflated ones fail as the inflate or the CRC finds them.
    if (stored)
        QCOMPARE(entry.reason, DamageReason::BadCrc);
    else
        QVERIFY(entry.reason == DamageReason::BadCrc || entry.reason == DamageReason::BadData);
    if (keepDamaged) {
        expected.append(victim + ".damaged");
        const QByteArray part = entryBytes(archive, victim + ".damaged");
        if (stored) {
            // The bytes as they are: the flipped ones in place.
            QCOMPARE(part.size(), original.size());
            QVERIFY(part != original);
            QCOMPARE(part.left(1000), original.left(1000));
        } else {
            QVERIFY(part.size() > 1000);
            QCOMPARE(part.left(1000), original.left(1000));
        }
    }
    expected.sort();
    QCOMPARE(entryNames(archive), expected);
}

// An archive stored in an entry, after or before another entry; one.txt is also the name of
// the inner archive's first entry, whose record carries a comment.
const char nestedWriter[] = R"(
import sys, zipfile
folder, layout = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(folder + '/inner.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    one = zipfile.ZipInfo('one.txt')
    one.compress_type, one.comment = zipfile.ZIP_DEFLATED, b'inner comment'
    z.writestr(one, open(folder + '/one.txt', 'rb').read())
    z.writestr(zipfile.ZipInfo('two.bin'), open(folder + '/two.bin', 'rb').read())
outer = {'archive first': ['inner.zip', 'x.txt'], 'entry first': ['x.txt', 'inner.zip'],
         'same name first': ['one.txt', 'inner.zip']}[layout]
with zipfile.ZipFile(folder + '/outer.zip', 'w') as z:
    for n in outer:
        data = open(folder + '/' + ('x.txt' if n == 'one.txt' else n), 'rb').read()
        z.writestr(n, data, zipfile.ZIP_STORED if n.endswith('.zip') else zipfile.ZIP_DEFLATED)
)";

void TestRecovery::keepsStoredArchiveWhole_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("damage");
    for (const QString layout : {"archive first", "entry first", "same name first"}) {
        for (const QString damage : {"directory zeroed", "directory signatures broken"})
            QTest::addRow("%s, %s", qPrintable(layout), qPrintable(damage)) << layout << damage;
    }
}

// A stored archive inside an entry holds headers and records of its own: they stay inside that
// entry, and lend nothing (name, comment) to the outer entries.
void TestRecovery::keepsStoredArchiveWhole()
{
    QFETCH(QString, layout);
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QByteArray x = textLike(3000, 20);
    QVERIFY(AB::writeFiles(
        dir.path(),
        {{"one.txt", textLike(20000, 1)}, {"two.bin", AB::randomBytes(4000, 2)}, {"x.txt", x}}));
    QCOMPARE(AB::run("python3", {"-c", nestedWriter, dir.path(), layout}).exitCode, 0);
    const QByteArray innerBytes = AB::readFile(dir.path() + "/inner.zip");
    const QString archive = dir.path() + "/outer.zip";
    for (const QString name : {"inner.zip", "one.txt", "two.bin", "x.txt"})
        QVERIFY(QFile::remove(dir.path() + u'/' + name));
    // Only the outer directory is hit: the inner one, inside its entry, stays.
    QByteArray bytes = AB::readFile(archive);
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const qsizetype outer = qFromLittleEndian<quint32>(bytes.constData() + end + 16);
    QCOMPARE(bytes.mid(outer, 4), QByteArray("PK\x01\x02", 4));
    if (damage == "directory zeroed")
        bytes.replace(outer, bytes.size() - outer, QByteArray(bytes.size() - outer, '\0'));
    else
        for (qsizetype at = outer; at >= 0; at = bytes.indexOf(QByteArray("PK\x01\x02", 4), at + 1))
            bytes[at + 2] = 'x';
    QVERIFY(AB::writeFile(dir.path(), "outer.zip", bytes));

    const Run run = repair(archive);
    QCOMPARE(run.code, 0);
    QVERIFY(peerTests(archive));
    const QString other = layout == "same name first" ? "one.txt" : "x.txt";
    QCOMPARE(entryNames(archive), (QStringList{"inner.zip", other}));
    QCOMPARE(entryBytes(archive, "inner.zip"), innerBytes);
    QCOMPARE(entryBytes(archive, other), x);
    QCOMPARE(run.outcome.recovered, 2);
    QVERIFY(run.outcome.damaged.isEmpty());
    // The inner record's comment is in the inner archive's bytes only.
    QCOMPARE(AB::readFile(archive).count("inner comment"), 1);
}

void TestRecovery::keepsCutShortEntryWhole_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("keepDamaged");
    for (const bool keep : {false, true})
        QTest::addRow("stored archive cut%s", keep ? ", part kept" : "")
            << "stored archive cut" << keep;
    QTest::newRow("stored size hit past the end, directory zeroed")
        << "stored size hit past the end" << false;
    QTest::newRow("deflated size hit past the end, data hit, directory zeroed")
        << "deflated size hit past the end" << false;
}

// An entry whose own header gives an extent past the end of a cut file holds the bytes to the
// end: the headers there are an archive's stored in it. Only a stored entry whose two sizes
// agree (or one a record confirms) is believed; a hit size does not swallow what follows.
void TestRecovery::keepsCutShortEntryWhole()
{
    QFETCH(QString, damage);
    QFETCH(bool, keepDamaged);
    QTemporaryDir dir;
    const QByteArray x = textLike(3000, 20), y = textLike(900, 21);
    const QString archive = dir.path() + "/outer.zip";
    QByteArray bytes;
    Run run;
    if (damage == "stored archive cut") {
        const QString inner = makeArchive(dir.path(), "zip", sampleFiles());
        QVERIFY(!inner.isEmpty());
        QVERIFY(QFile::rename(inner, dir.path() + "/inner.zip"));
        const QByteArray innerBytes = AB::readFile(dir.path() + "/inner.zip");
        QVERIFY(AB::writeFile(dir.path(), "x.txt", x));
        QCOMPARE(AB::zipFiles(dir.path(), archive, {"x.txt", "inner.zip"}).exitCode, 0);
        QVERIFY(QFile::remove(dir.path() + "/inner.zip") && QFile::remove(dir.path() + "/x.txt"));
        // Cut halfway through the inner archive, past several of its headers.
        bytes = AB::readFile(archive);
        const qsizetype innerAt = bytes.indexOf(innerBytes.left(64));
        QVERIFY(innerAt > 0);
        bytes.truncate(innerAt + innerBytes.size() / 2);
        QVERIFY(AB::writeFile(dir.path(), "outer.zip", bytes));
        run = repair(archive, keepDamaged);
        QCOMPARE(run.code, 0);
        QStringList expected{"x.txt"};
        if (keepDamaged) {
            expected.append("inner.zip.damaged");
            QCOMPARE(entryBytes(archive, "inner.zip.damaged"),
                     innerBytes.left(innerBytes.size() / 2));
        }
        expected.sort();
        QCOMPARE(entryNames(archive), expected);
        QCOMPARE(run.outcome.damaged,
                 (QList<DamagedEntry>{{"inner.zip", DamageReason::CutShort, keepDamaged}}));
        QCOMPARE(run.outcome.recovered, 1);
    } else {
        const bool stored = damage.startsWith("stored");
        QVERIFY(AB::writeFiles(dir.path(), {{"x.txt", x}, {"y.txt", y}}));
        QCOMPARE(AB::zipFiles(dir.path(), archive, {"x.txt", "y.txt"},
                              stored ? QStringList{"-0"} : QStringList{})
                     .exitCode,
                 0);
        bytes = AB::readFile(archive);
        bytes[18 + 3] = char(0x7f); // x.txt's compressed size, top byte
        if (!stored) {
            // Its stream still ends before y.txt, but no longer checks out.
            const qsizetype at = bytes.indexOf("x.txt") + 5 + 28 + 200;
            bytes[at] = char(bytes[at] ^ 0x10);
        }
        const qsizetype cd = directoryStart(bytes);
        bytes.replace(cd, bytes.size() - cd, QByteArray(bytes.size() - cd, '\0'));
        QVERIFY(AB::writeFile(dir.path(), "outer.zip", bytes));
        run = repair(archive, keepDamaged);
        QCOMPARE(run.code, 0);
        const QStringList expected = stored ? QStringList{"x.txt", "y.txt"} : QStringList{"y.txt"};
        QCOMPARE(entryNames(archive), expected);
        if (stored)
            QCOMPARE(entryBytes(archive, "x.txt"), x);
        QCOMPARE(entryBytes(archive, "y.txt"), y);
    }
    QVERIFY(peerTests(archive));
    QCOMPARE(AB::readFile(run.outcome.originalKeptAs), bytes);
}

void TestRecovery::recoversSplitSetWithMissingVolume()
{
    QTemporaryDir dir;
    const QByteArray first = AB::randomBytes(50000, 7), crossing = AB::randomBytes(150000, 8);
    const QByteArray after = AB::randomBytes(30000, 9), small = textLike(500, 10);
    QVERIFY(AB::writeFiles(dir.path(), {{"first.bin", first},
                                        {"crossing.bin", crossing},
                                        {"after.bin", after},
                                        {"small.txt", small}}));
    const QString archive = dir.path() + "/set.zip";
    QCOMPARE(AB::zipFiles(dir.path(), archive,
                          {"first.bin", "crossing.bin", "after.bin", "small.txt"},
                          {"-s", "64k", "-n", ".bin"})
                 .exitCode,
             0);
    // first.bin lies in .z01, crossing.bin runs from there over .z02 into .z03.
    QVERIFY(QFile::remove(dir.path() + "/set.z02"));
    const QByteArray z01 = AB::readFile(dir.path() + "/set.z01");
    const QByteArray z03 = AB::readFile(dir.path() + "/set.z03");
    const QByteArray last = AB::readFile(archive);

    const Run run = repair(archive);
    QVERIFY(run.first != 0);
    QCOMPARE(run.code, 0);
    QVERIFY(peerTests(archive));
    QCOMPARE(entryNames(archive), (QStringList{"after.bin", "first.bin", "small.txt"}));
    QCOMPARE(entryBytes(archive, "first.bin"), first);
    QCOMPARE(entryBytes(archive, "after.bin"), after);
    QCOMPARE(entryBytes(archive, "small.txt"), small);
    QCOMPARE(run.outcome.damaged,
             (QList<DamagedEntry>{{"crossing.bin", DamageReason::MissingVolume, false}}));
    // The volumes that were there move with the archive.
    QCOMPARE(run.outcome.originalKeptAs, dir.path() + "/set.damaged.zip");
    QCOMPARE(AB::readFile(dir.path() + "/set.damaged.z01"), z01);
    QCOMPARE(AB::readFile(dir.path() + "/set.damaged.z03"), z03);
    QCOMPARE(AB::readFile(dir.path() + "/set.damaged.zip"), last);
    QVERIFY(!QFileInfo::exists(dir.path() + "/set.z01"));
}

// With the multiple-disk bit, the recovered archive goes out as a set of diskette volumes.
void TestRecovery::writesDisketteSet()
{
    QTemporaryDir dir;
    Files files = sampleFiles();
    files.append({"large.bin", AB::randomBytes(1600000, 21)});
    const QString archive = makeArchive(dir.path(), "zip", files);
    QVERIFY(!archive.isEmpty());
    QVERIFY(AB::writeFile(dir.path(), "a.zip", damaged(AB::readFile(archive), "directory zeroed")));

    const Run run = repair(archive, false, {}, qint16(-32768));
    QCOMPARE(run.code, 0);
    QCOMPARE(run.outcome.recovered, int(files.size()));
    QCOMPARE(folderNames(dir.path()), (QStringList{"a.damaged.zip", "a.z01", "a.zip"}));
    QCOMPARE(QFileInfo(dir.path() + "/a.z01").size(), qint64(1457664));
    // The set reads back as sound.
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::RepairFirst, true);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
}

void TestRecovery::keepsOriginalUnderFreeName()
{
    QTemporaryDir dir;
    const QString archive = makeArchive(dir.path(), "zip", sampleFiles());
    QVERIFY(!archive.isEmpty());
    const QByteArray bytes = damaged(AB::readFile(archive), "directory zeroed");
    QVERIFY(AB::writeFile(dir.path(), "a.zip", bytes));
    QVERIFY(AB::writeFile(dir.path(), "a.damaged.zip", "earlier"));
    QVERIFY(AB::writeFile(dir.path(), "a.damaged (2).zip", "earlier still"));
    QVERIFY(QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner));

    const Run run = repair(archive);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.outcome.originalKeptAs, dir.path() + "/a.damaged (3).zip");
    QCOMPARE(AB::readFile(dir.path() + "/a.damaged (3).zip"), bytes);
    QCOMPARE(AB::readFile(dir.path() + "/a.damaged.zip"), QByteArray("earlier"));
    QCOMPARE(AB::readFile(dir.path() + "/a.damaged (2).zip"), QByteArray("earlier still"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(archive).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0600u);
    QVERIFY(peerTests(archive));
}

void TestRecovery::cancelLeavesEverything()
{
    QTemporaryDir dir;
    const QString archive = makeArchive(dir.path(), "deflate-pipe", sampleFiles());
    QVERIFY(!archive.isEmpty());
    const QByteArray bytes = damaged(AB::readFile(archive), "cut in directory");
    QVERIFY(AB::writeFile(dir.path(), "a.zip", bytes));
    ZipJob job;
    job.action = Zip::Add;
    job.archivePath = archive;
    job.repairSecond = true;
    job.keepDamaged = true;

    // How often an uncancelled run asks; then a cancel at the first, a middle and the last ask.
    CountingSink counter(0);
    QTemporaryDir probe;
    QVERIFY(AB::writeFile(probe.path(), "a.zip", bytes));
    ZipJob probeJob = job;
    probeJob.archivePath = probe.path() + "/a.zip";
    QCOMPARE(runZipJob(probeJob, counter), 0);
    const int asks = counter.calls();
    QVERIFY(asks > 3);
    for (const int at : {1, asks / 2, asks}) {
        CountingSink sink(at);
        RepairOutcome outcome;
        QCOMPARE(runZipJob(job, sink, &outcome), int(ZipCode::Cancelled));
        QVERIFY(!outcome.wroteArchive);
        QCOMPARE(AB::readFile(archive), bytes);
        QCOMPARE(folderNames(dir.path()), QStringList{"a.zip"});
    }
}

void TestRecovery::soundArchiveIsNotRewritten_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString kind : {"zip", "deflate-pipe", "stored-pipe", "zip64", "preamble"})
        QTest::newRow(qPrintable(kind)) << kind;
}

// Every local header agrees with its record: descriptors, zip64 fields and a preamble whose
// offsets zip -A adjusted are sound.
void TestRecovery::soundArchiveIsNotRewritten()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString archive =
        makeArchive(dir.path(), kind == "preamble" ? QString("zip") : kind, sampleFiles());
    QVERIFY(!archive.isEmpty());
    if (kind == "preamble") {
        QVERIFY(
            AB::writeFile(dir.path(), "a.zip", AB::randomBytes(1500, 22) + AB::readFile(archive)));
        QCOMPARE(AB::run("zip", {"-A", archive}).exitCode, 0);
    }
    const QByteArray bytes = AB::readFile(archive);
    const QDateTime modified = QFileInfo(archive).lastModified();
    const Run run = repair(archive);
    QCOMPARE(run.first, 0);
    QVERIFY(!run.outcome.wroteArchive);
    QVERIFY(run.outcome.damaged.isEmpty());
    QVERIFY(run.outcome.originalKeptAs.isEmpty());
    QCOMPARE(AB::readFile(archive), bytes);
    QCOMPARE(QFileInfo(archive).lastModified(), modified);
    QCOMPARE(folderNames(dir.path()), QStringList{"a.zip"});
}

void TestRecovery::firstPassOnlyReports_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("code");
    QTest::newRow("cut before end record")
        << "cut before end record" << int(ZipCode::StructureInvalid);
    QTest::newRow("directory zeroed") << "directory zeroed" << int(ZipCode::StructureInvalid);
    QTest::newRow("garbage around") << "garbage around" << int(ZipCode::StructureInvalid);
    QTest::newRow("garbage after") << "garbage after" << int(ZipCode::StructureInvalid);
    QTest::newRow("flipped data") << "flipped data" << int(ZipCode::ArchiveInvalid);
    QTest::newRow("local size hit") << "local size hit" << int(ZipCode::StructureInvalid);
}

void TestRecovery::firstPassOnlyReports()
{
    QFETCH(QString, damage);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString archive = makeArchive(dir.path(), "zip", sampleFiles());
    QVERIFY(!archive.isEmpty());
    QByteArray bytes = AB::readFile(archive);
    if (damage == "garbage after")
        bytes += "trailing";
    else if (damage == "flipped data")
        bytes[bytes.indexOf("four.txt") + 40] ^= 0x11;
    else
        bytes = damaged(bytes, damage);
    QVERIFY(AB::writeFile(dir.path(), "a.zip", bytes));
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::RepairFirst, true);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), code);
    QVERIFY(!dz.lastRepair().wroteArchive);
    QCOMPARE(AB::readFile(archive), bytes);
    QCOMPARE(folderNames(dir.path()), QStringList{"a.zip"});
}

void TestRecovery::nothingRecoverableMovesNothing()
{
    QTemporaryDir dir;
    const QByteArray noise = AB::randomBytes(8000, 11);
    QVERIFY(AB::writeFile(dir.path(), "a.zip", noise));
    const Run run = repair(dir.path() + "/a.zip", true);
    QVERIFY(run.first != 0);
    QVERIFY(run.code != 0);
    QVERIFY(!run.outcome.wroteArchive);
    QVERIFY(run.outcome.originalKeptAs.isEmpty());
    QCOMPARE(AB::readFile(dir.path() + "/a.zip"), noise);
    QCOMPARE(folderNames(dir.path()), QStringList{"a.zip"});
}

void TestRecovery::keepsEncryptedEntries_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("checked");
    for (const QString damage : {"cut in directory", "directory zeroed"}) {
        QTest::addRow("no password, %s", qPrintable(damage)) << QString() << damage << false;
        QTest::addRow("password, %s", qPrintable(damage)) << "pw" << damage << true;
        QTest::addRow("wrong password, %s", qPrintable(damage)) << "nope" << damage << false;
    }
}

// Without the password their data cannot be checked: they are kept where their extent is
// certain, and counted apart; the right password checks them.
void TestRecovery::keepsEncryptedEntries()
{
    QFETCH(QString, password);
    QFETCH(QString, damage);
    QFETCH(bool, checked);
    QTemporaryDir dir;
    const Files files{{"secret.txt", textLike(5000, 12)}, {"other.txt", textLike(700, 13)}};
    QVERIFY(AB::writeFiles(dir.path(), files));
    const QString archive = dir.path() + "/e.zip";
    // zip gives encrypted entries descriptors: the password's check byte is the time's then.
    QCOMPARE(AB::zipFiles(dir.path(), archive, {"secret.txt", "other.txt"}, {"-P", "pw"}).exitCode,
             0);
    const QByteArray bytes = damaged(AB::readFile(archive), damage);
    QVERIFY(AB::writeFile(dir.path(), "e.zip", bytes));
    const Run run = repair(archive, false, password);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.outcome.recovered, checked ? 2 : 0);
    QCOMPARE(run.outcome.unchecked, checked ? 0 : 2);
    QVERIFY(run.outcome.damaged.isEmpty());
    QCOMPARE(AB::unzip({"-P", "pw", "-p", archive, "secret.txt"}).output, files[0].second);
    QCOMPARE(AB::unzip({"-P", "pw", "-p", archive, "other.txt"}).output, files[1].second);
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"

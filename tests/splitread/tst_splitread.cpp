// Split sets written by our zip control and by Info-ZIP's zip, read back by the unzip control:
// listing, extraction and test against the same files in one archive.

#include "tests/support/ArchiveBuilder.h"

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace AB = ArchiveBuilder;

namespace {

// Fails when the file cannot be opened or fewer bytes were taken than given. Truncate drops the
// old content, so a damaged volume can replace its copy in place.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every file below `folder` by relative path, with a digest of its bytes.
QMap<QString, QByteArray> tree(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(
            QDir(folder).relativeFilePath(path),
            QCryptographicHash::hash(ArchiveBuilder::readFile(path), QCryptographicHash::Md5));
    }
    return out;
}

// The volumes of the set whose last volume is `archive`, first to last.
QStringList volumesOf(const QString &archive)
{
    const QFileInfo info(archive);
    QStringList out;
    // completeBaseName() drops only the last suffix: "set.zip" gives the pattern "set.z*", which
    // finds set.z01, set.z02 and set.zip but not the set64.zip beside them.
    for (const QString &name :
         info.dir().entryList({info.completeBaseName() + ".z*"}, QDir::Files, QDir::Name))
        out.append(info.dir().filePath(name));
    return out; // ".zip" sorts after ".z01".. ".z99"
}

// Copies a set into `folder`; returns the copy's last volume.
QString copySet(const QString &archive, const QString &folder)
{
    // File names stay as they are because volumesOf() finds the volumes by base name. Tests that
    // damage a set work on such a copy, since the sets from initTestCase() are shared.
    for (const QString &v : volumesOf(archive))
        QFile::copy(v, folder + "/" + QFileInfo(v).fileName());
    return folder + "/" + QFileInfo(archive).fileName();
}

struct Listing
{
    int code = -1;
    QStringList rows;
    QString comment;
};

// Drives the control through its properties: the path first, then an action, then a read of what
// it left. When Count gives a code other than 0, rows and comment stay empty.
Listing listing(const QString &archive)
{
    UnzipControl duz;
    duz.set(Unzip::ArchivePath, archive);
    duz.set(Unzip::Action, Unzip::Count);
    Listing out;
    out.code = duz.get(Unzip::ResultCode).toInt();
    if (out.code != 0)
        return out;
    // Any code other than 0 ends the walk, the end of the list as well as an error halfway.
    // Entries lost that way show only as missing rows, which is why listsLikeTheSingleArchive()
    // also checks their number.
    for (;;) {
        duz.set(Unzip::Action, Unzip::NextEntry);
        if (duz.get(Unzip::ResultCode).toInt() != 0)
            break;
        QStringList row;
        for (Unzip::Property p :
             {Unzip::StoredName, Unzip::UncompressedSize, Unzip::CompressedSize, Unzip::Method,
              Unzip::DateTime, Unzip::EntryCrc, Unzip::Encrypted})
            row.append(duz.get(p).toString());
        out.rows.append(row.join(u'|'));
    }
    duz.set(Unzip::Action, Unzip::CommentRead);
    out.comment = duz.get(Unzip::Comment).toString();
    return out;
}

// Runs every entry through action 8: into `destination`, or checked only when it is empty.
int runAll(const QString &archive, const QString &destination, const QString &password = {})
{
    UnzipControl duz;
    duz.set(Unzip::ArchivePath, archive);
    duz.set(Unzip::EntrySpec, "*.*");
    duz.set(Unzip::AllSelected, true);
    duz.set(Unzip::TestMode, destination.isEmpty());
    duz.set(Unzip::Destination, destination);
    // Folders are kept, so files of one name in different folders do not overwrite each other and
    // tree() sees the stored paths.
    duz.set(Unzip::DropFolders, false);
    if (!password.isEmpty()) {
        duz.set(Unzip::UseDecryptCode, true);
        duz.set(Unzip::DecryptCode, password);
    }
    duz.set(Unzip::Action, Unzip::Extract);
    return duz.get(Unzip::ResultCode).toInt();
}

// Writes `folder`'s content with our zip control; a split set when `split`.
int zipWithControl(const QString &folder, const QString &archive, bool split)
{
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, QString("\"%1/*.*\"").arg(folder));
    dz.set(Zip::Recurse, true);
    dz.set(Zip::SetComment, true);
    dz.set(Zip::CommentText, "our set");
    // What the host stores: the property's value with its top bit set.
    if (split)
        dz.set(Zip::MultiVolume, qint16(dz.get(Zip::MultiVolume).toInt() + -32768));
    dz.set(Zip::Action, Zip::Add);
    return dz.get(Zip::ResultCode).toInt();
}

// Reads two bytes, low byte first. The casts to quint8 matter where char is signed: 0x84 would
// otherwise widen to a negative number and its upper bits would spoil the high byte.
quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

// Overwrites two bytes without changing the length, so other offsets still hold: 900 is 0x0384,
// stored as 0x84 at the offset and 0x03 after it.
void put16(QByteArray &b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char(v >> 8);
}

// Shifts of 0, 8, 16 and 24 bits give the bytes from low to high: 0x7ffffff0 is stored as f0 ff ff
// 7f.
void put32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

} // namespace

// initTestCase() builds three split sets and their single-file counterparts once; the tests read
// these, and those that change a volume copy the set first. QtTest calls a test's _data slot after
// initTestCase(), so the rows can hold paths that are filled in only there.
class TestSplitRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsLikeTheSingleArchive_data() { addSets(); }
    void listsLikeTheSingleArchive();
    void extractsTheSameBytes_data() { addSets(); }
    void extractsTheSameBytes();
    void testFindsAFlippedByte_data() { addSets(); }
    void testFindsAFlippedByte();
    void missingVolumeIsReported_data();
    void missingVolumeIsReported();
    void libzipEntriesOfASet_data();
    void libzipEntriesOfASet();
    void damagedSetsFailCleanly_data();
    void damagedSetsFailCleanly();
    void driverListsASet();

private:
    // Not a slot, since QtTest would run a private slot of this name as a test of its own.
    void addSets();
    QTemporaryDir tmp;
    QString input;
    QByteArray noise;
    // A set is named by its last volume, the .zip file, from which volumesOf() finds the others.
    QString ourSet, ourSingle, peerSet, peerSingle, zip64Set, zip64Single;
};

void TestSplitRead::initTestCase()
{
    QVERIFY(tmp.isValid());
    // A skip here skips the tests of the whole class: without zip there are no peer sets to read.
    if (!AB::toolAvailable("zip"))
        QSKIP("zip is not installed");
    input = tmp.filePath("in");
    // Data that runs over several volumes (random bytes stay stored as they are), and enough
    // long names that the peer's directory spans volumes too.
    noise = ArchiveBuilder::randomBytes(3 << 20, 7);
    // Three files here and 700 below make the 703 that the listing test expects at least. Stored
    // as it is, noise.bin alone fills 48 volumes of 64 KiB (3145728 / 65536).
    QList<QPair<QString, QByteArray>> files{
        {"noise.bin", noise},
        {"empty.txt", {}},
        {"words/text.txt", QByteArray("tarn wick ").repeated(40000)}};
    // A directory header has 46 fixed bytes and the stored name at least 55 with "in/many/", so
    // 700 entries take at least 70700 bytes. That is more than the 65536 of one volume.
    for (int i = 0; i < 700; ++i)
        files.append({QString("many/a_rather_long_file_name_for_the_directory_%1.txt").arg(i),
                      QByteArray::number(i)});
    QVERIFY(AB::writeFiles(input, files));

    // Both writers name their set set.zip, so each needs a folder of its own.
    QVERIFY(QDir(tmp.path()).mkpath("ours") && QDir(tmp.path()).mkpath("peer"));
    ourSet = tmp.filePath("ours/set.zip");
    ourSingle = tmp.filePath("ours/single.zip");
    QCOMPARE(zipWithControl(input, ourSet, true), 0);
    QCOMPARE(zipWithControl(input, ourSingle, false), 0);
    // With three volumes, index 1 is neither the first nor the last, which the flipped-byte test
    // relies on.
    QVERIFY(volumesOf(ourSet).size() >= 3);

    peerSet = tmp.filePath("peer/set.zip");
    peerSingle = tmp.filePath("peer/single.zip");
    // Run from the temporary folder with a relative "in", so the stored names start with "in/", as
    // driverListsASet() expects.
    QCOMPARE(AB::zip({"-qr", "-s", "64k", peerSet, "in"}, tmp.path()).exitCode, 0);
    QCOMPARE(AB::zip({"-qr", peerSingle, "in"}, tmp.path()).exitCode, 0);
    // Zip64 end records name their volumes in fields of their own.
    zip64Set = tmp.filePath("peer/set64.zip");
    // -fz forces the Zip64 records although these sizes do not need them; both archives get it so
    // that their listings can be compared.
    zip64Single = tmp.filePath("peer/single64.zip");
    QCOMPARE(AB::zip({"-qr", "-fz", "-s", "64k", zip64Set, "in"}, tmp.path()).exitCode, 0);
    QCOMPARE(AB::zip({"-qr", "-fz", zip64Single, "in"}, tmp.path()).exitCode, 0);
    // The peer's directory must start before the last volume, or that path goes untested.
    const QByteArray last = ArchiveBuilder::readFile(peerSet);
    // Searched from the back because the end record comes last and the same four bytes could turn
    // up by chance in entry data.
    const qsizetype end = last.lastIndexOf("PK\x05\x06");
    QVERIFY(end >= 0);
    // Offset 4 of the end record holds the number of the last volume and offset 6 that of the
    // volume where the directory starts.
    QVERIFY(le16(last, end + 6) < le16(last, end + 4));
}

void TestSplitRead::addSets()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("single");
    QTest::newRow("our zip control") << ourSet << ourSingle;
    QTest::newRow("zip -s 64k") << peerSet << peerSingle;
    QTest::newRow("zip -s 64k, zip64 records") << zip64Set << zip64Single;
}

void TestSplitRead::listsLikeTheSingleArchive()
{
    QFETCH(QString, set);
    QFETCH(QString, single);
    const Listing fromSet = listing(set);
    const Listing fromSingle = listing(single);
    QCOMPARE(fromSet.code, 0);
    QCOMPARE(fromSingle.code, 0);
    // A lower bound, because a writer may add entries for the folders themselves. It also keeps
    // two equally short listings from passing.
    QVERIFY(fromSet.rows.size() >= 703);
    QCOMPARE(fromSet.rows, fromSingle.rows);
    QCOMPARE(fromSet.comment, fromSingle.comment);
}

void TestSplitRead::extractsTheSameBytes()
{
    QFETCH(QString, set);
    QFETCH(QString, single);
    QTemporaryDir out;
    QCOMPARE(runAll(set, out.filePath("set")), 0);
    QCOMPARE(runAll(single, out.filePath("single")), 0);
    const auto fromSet = tree(out.filePath("set"));
    QCOMPARE(fromSet, tree(out.filePath("single")));
    QVERIFY(fromSet.size() >= 702);
    // Ties the result to the input: the two trees could agree with each other and both be wrong.
    QVERIFY(fromSet.values().contains(QCryptographicHash::hash(noise, QCryptographicHash::Md5)));
}

void TestSplitRead::testFindsAFlippedByte()
{
    QFETCH(QString, set);
    // The undamaged set has to pass first, so that the code at the end can only come from the
    // changed byte.
    QCOMPARE(runAll(set, {}), 0);

    QTemporaryDir copy;
    const QString archive = copySet(set, copy.path());
    // A byte of the noise inside the second volume: data that ran on from an earlier one.
    const QString volume = volumesOf(archive).at(1);
    QByteArray bytes = ArchiveBuilder::readFile(volume);
    qsizetype at = -1;
    // Looks for 64-byte samples of the noise, 4096 bytes apart, and stops at the first one found
    // in this volume. A 64 KiB stretch of noise holds about 16 of them. This works only while the
    // noise is stored uncompressed.
    for (int k = 0; k < noise.size() - 64 && at < 0; k += 4096)
        at = bytes.indexOf(noise.mid(k, 64));
    QVERIFY(at >= 0);
    // Ten bytes into a 64-byte match is still entry data, not a header. The XOR is certain to
    // change the byte, and the volume keeps its length.
    bytes[at + 10] = char(bytes[at + 10] ^ 0x20);
    QVERIFY(writeAll(volume, bytes));
    QCOMPARE(runAll(archive, {}), int(UnzipCode::BadCrc));
}

void TestSplitRead::missingVolumeIsReported_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("volume");
    // The number is an index into volumesOf(), counted from 0: 0 is .z01 and 3 is .z04.
    QTest::newRow("first of ours") << ourSet << 0;
    QTest::newRow("middle of the peer's") << peerSet << 3;
}

void TestSplitRead::missingVolumeIsReported()
{
    QFETCH(QString, set);
    QFETCH(int, volume);
    QTemporaryDir copy;
    const QString archive = copySet(set, copy.path());
    QVERIFY(QFile::remove(volumesOf(archive).at(volume)));
    QCOMPARE(listing(archive).code, int(UnzipCode::VolumeMissing));
    QCOMPARE(runAll(archive, copy.filePath("out")), int(UnzipCode::VolumeMissing));
    // The refusal must come before the destination is made, so a failed run leaves no empty folder
    // behind.
    QVERIFY(!QFileInfo::exists(copy.filePath("out")));
}

void TestSplitRead::libzipEntriesOfASet_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    // -p takes the password directly after it, so "-ppw" sets "pw". The password column is what
    // the reader uses, which is how the wrong-code rows differ.
    const QStringList aes{"-mem=AES256", "-ppw"};
    QTest::newRow("our zip control, Encrypt") << "ours" << QStringList() << "pw" << 0;
    QTest::newRow("our zip control, wrong code")
        << "ours" << QStringList() << "nope" << int(UnzipCode::BadPassword);
    QTest::newRow("zip -P") << "zip" << QStringList{"-P", "pw"} << "pw" << 0;
    QTest::newRow("zip -Z bzip2") << "zip" << QStringList{"-Z", "bzip2"} << "" << 0;
    QTest::newRow("7zz AES-256, split by zip") << "7zz" << aes << "pw" << 0;
    QTest::newRow("AES, wrong code") << "7zz" << aes << "nope" << int(UnzipCode::BadPassword);
}

// Entries that only libzip decodes (encrypted ones, other methods) in a set whose data runs
// over volumes: read, tested and extracted like those of a single archive.
void TestSplitRead::libzipEntriesOfASet()
{
    QFETCH(QString, writer);
    QFETCH(QStringList, arguments);
    QFETCH(QString, password);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString in = dir.filePath("in");
    // The hex text is twice as long as the noise but uses only 16 characters, so it compresses and
    // still needs about 3 MiB: a compressed entry that runs over several 1 MiB volumes.
    const QList<QPair<QString, QByteArray>> files{
        {"secret.txt", "hidden words"}, {"noise.bin", noise}, {"deep/text.txt", noise.toHex()}};
    QVERIFY(AB::writeFiles(in, files));
    const QString set = dir.filePath("set.zip");
    const QStringList names{"secret.txt", "noise.bin", "deep/text.txt"};
    if (writer == "ours") {
        ZipControl dz;
        dz.set(Zip::ArchivePath, set);
        dz.set(Zip::ItemList, QString("\"%1/*.*\"").arg(in));
        dz.set(Zip::Recurse, true);
        dz.set(Zip::Encrypt, true);
        dz.set(Zip::Password, "pw");
        // Adding -32768 sets the top bit of a value from 0 to 32767: 0 becomes -32768 (0x8000) and
        // 5 becomes -32763 (0x8005).
        dz.set(Zip::MultiVolume, qint16(dz.get(Zip::MultiVolume).toInt() + -32768));
        dz.set(Zip::Action, Zip::Add);
        QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    } else {
        const QString whole = dir.filePath("whole.zip");
        if (writer == "7zz") {
            if (!AB::toolAvailable("7zz"))
                QSKIP("7zz is not installed");
            QCOMPARE(
                AB::sevenZip(QStringList{"a", "-tzip", whole} + arguments + names, in).exitCode, 0);
        } else {
            QCOMPARE(AB::zipFiles(in, whole, names, arguments).exitCode, 0);
        }
        // zip copies the finished entries into a split set without packing them again, so
        // encryption and method stay those of the first writer.
        QCOMPARE(AB::zip({"-q", "-s", "1m", whole, "--out", set}).exitCode, 0);
        // Listed alike, the real method of AES entries included.
        QCOMPARE(listing(set).rows, listing(whole).rows);
    }
    QVERIFY(volumesOf(set).size() >= 3);

    QCOMPARE(runAll(set, {}, password), code);
    const QString out = dir.filePath("out");
    QCOMPARE(runAll(set, out, password), code);
    if (code != 0)
        return;
    // Our zip control keeps the folders above `in`: compare the contents, not the paths.
    QList<QByteArray> expected;
    for (const auto &file : files)
        expected.append(QCryptographicHash::hash(file.second, QCryptographicHash::Md5));
    QList<QByteArray> written = tree(out).values();
    // The digests of the tree come in path order and the expected ones in list order. Sorting both
    // leaves only contents and their number to compare.
    std::sort(expected.begin(), expected.end());
    std::sort(written.begin(), written.end());
    QCOMPARE(written, expected);
}

void TestSplitRead::damagedSetsFailCleanly_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("code");
    QTest::newRow("directory on a volume past the set") << "directory disk" << 3;
    QTest::newRow("entry on a volume past the set") << "entry disk" << 3;
    QTest::newRow("entry past the end of its volume") << "entry offset" << 3;
    QTest::newRow("end record says a volume too many") << "end disk" << 64;
}

// Hostile numbers in a set's records give a code, never a read outside the volumes.
void TestSplitRead::damagedSetsFailCleanly()
{
    QFETCH(QString, damage);
    QFETCH(int, code);
    QTemporaryDir copy;
    // The peer's set is used because its directory spans volumes, which initTestCase() has
    // checked.
    const QString archive = copySet(peerSet, copy.path());
    QByteArray last = ArchiveBuilder::readFile(archive);
    const qsizetype end = last.lastIndexOf("PK\x05\x06");
    const qsizetype central = last.indexOf("PK\x01\x02"); // a header on the last volume
    QVERIFY(end >= 0 && central >= 0 && central < end);
    // Field offsets from the record's signature: end record 4 is its own volume and 6 the
    // directory's first volume; directory header 34 is the entry's volume and 42 its offset there.
    // 900 is far more volumes than the set has, and 0x7ffffff0 lies far past a 64 KiB volume.
    if (damage == "directory disk")
        put16(last, end + 6, 900);
    else if (damage == "entry disk")
        put16(last, central + 34, 900);
    else if (damage == "entry offset")
        put32(last, central + 42, 0x7ffffff0);
    else if (damage == "end disk")
        put16(last, end + 4, le16(last, end + 4) + 1);
    QVERIFY(writeAll(archive, last));
    QCOMPARE(listing(archive).code, code);
    QCOMPARE(runAll(archive, {}), code);
}

void TestSplitRead::driverListsASet()
{
    const auto list = [](const QString &archive) {
        QProcess p;
        p.start(qEnvironmentVariable("TARNWICK_BUILD_DIR") + "/tools/twunzip", {"list", archive});
        // A timeout, a crash and a non-zero exit code all give an empty result, so the check for a
        // known name below has to come before the two outputs are compared.
        const bool ran = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
        return ran && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
    };
    const QByteArray fromSet = list(peerSet);
    QVERIFY(fromSet.contains("in/noise.bin"));
    QCOMPARE(fromSet, list(peerSingle));
}

QTEST_GUILESS_MAIN(TestSplitRead)
#include "tst_splitread.moc"

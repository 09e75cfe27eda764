// Entries of the methods read through their libraries (bzip2, LZMA, xz, zstd), written by 7zz,
// Info-ZIP's zip and by a small script, plain, encrypted and split: extracted byte for byte,
// tested, and damaged ones reported.

#include "tests/support/ArchiveBuilder.h"

#include "engine/Bzip2Blocks.h"
#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace AB = ArchiveBuilder;

namespace {

// Writes a one-volume archive of `names` (files in the working folder) with method 12 (bzip2: from
// NAME.bz2 when there is one, else two streams as parallel compressors write), 14 (LZMA, with the
// end-marker flag when asked), 93 (zstd, from NAME.zst made beforehand) or 95 (xz).
const char *const craftScript = R"(
import bz2, lzma, os, struct, sys, zlib
out, method, flags, names = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
def pack(data):
    if method == 95:
        return lzma.compress(data, format=lzma.FORMAT_XZ, preset=1)
    if method == 12 and os.path.exists(name + '.bz2'):
        return open(name + '.bz2', 'rb').read()
    if method == 12:
        return bz2.compress(data[:len(data) // 2]) + bz2.compress(data[len(data) // 2:])
    if method == 93:
        return open(name + '.zst', 'rb').read()
    alone = lzma.compress(data, format=lzma.FORMAT_ALONE, preset=1)
    return bytes([9, 20, 5, 0]) + alone[:5] + alone[13:]
local, central = b'', b''
for name in names:
    data = open(name, 'rb').read()
    packed, raw = pack(data), name.encode()
    head = struct.pack('<HHHHHIII', 63, flags, method, 0, 0x5821, zlib.crc32(data), len(packed),
                       len(data))
    central += b'PK\1\2' + struct.pack('<H', 63) + head + struct.pack('<HHHHHII', len(raw), 0, 0,
               0, 0, 0, len(local)) + raw
    local += b'PK\3\4' + head + struct.pack('<HH', len(raw), 0) + raw + packed
end = struct.pack('<4sHHHHIIH', b'PK\5\6', 0, 0, len(names), len(names), len(central), len(local),
                  0)
open(out, 'wb').write(local + central + end)
)";

// Writes NAME and NAME.bz2 for the bzip2 entries cut into runs of blocks: mixed text and random
// data in one stream of many blocks (also with bytes after it), streams of 900k of levels 1 and 9
// in turn, a block whose header holds a false block magic, and a block whose output is too large
// for a run.
const char *const bzip2Script = R"(
import bz2, random, zlib
rnd = random.Random(7)
def mixed(size):
    out, n = bytearray(), 0
    while len(out) < size:
        for _ in range(4000):
            out += b'row %d of a text-like file, %d\n' % (n, n * 7919 % 1000)
            n += 1
        out += rnd.randbytes(200 * 1024)
    return bytes(out[:size])
# bzip2's CRC is zlib's with every bit order reversed.
rev = bytes(int(f'{i:08b}'[::-1], 2) for i in range(256))
def msb_crc(data, start=0):
    return zlib.crc32(data.translate(rev), start)
# Stored CRC, randomised bit, origPtr and symbol map read as a block magic from bit 22 of the CRC
# on: origPtr is 706866 when the first byte is the only one of its value and 706866 bytes are
# smaller; the byte ranges in use and the CRC's low ten bits do the rest.
def planted():
    low = [v for r in (0, 3, 4, 6, 8, 9) for v in range(16 * r, 16 * r + 16)]
    high = list(range(0xc1, 0xd0))
    kinds = [0] * 706866 + [1] * 93133
    rnd.shuffle(kinds)
    data = bytearray([0xc0])
    for k in kinds:
        pool = high if k else low
        v = rnd.choice(pool)
        while v == data[-1]:
            v = rnd.choice(pool)
        data.append(v)
    head, tail = bytes(data[:-16]), bytearray(data[-16:])
    start = msb_crc(head)
    while True:
        rnd.shuffle(tail)
        crc = int(f'{msb_crc(bytes(tail), start):032b}'[::-1], 2)
        if crc & 0x3ff == 0x0c5 and tail[0] != head[-1] and all(
                tail[i] != tail[i + 1] for i in range(15)):
            break
    data = head + bytes(tail)
    packed = bz2.compress(data, 9)
    assert (int.from_bytes(packed[:20], 'big') >> 10) & (2**48 - 1) == 0x314159265359
    return data, packed
def write(name, data, packed):
    open(name, 'wb').write(data)
    open(name + '.bz2', 'wb').write(packed)
blocks = mixed(6 << 20)
packed = bz2.compress(blocks, 9)
write('blocks.bin', blocks, packed)
write('trailing.bin', blocks, packed + b'\0 and bytes that start no stream')
chunks = [blocks[i:i + 900000] for i in range(0, 9 << 19, 900000)]
write('streams.bin', b''.join(chunks),
      b''.join(bz2.compress(c, 9 if i % 2 else 1) for i, c in enumerate(chunks)))
false, packed = planted()
write('planted.bin', false + blocks[:4 << 20], packed + bz2.compress(blocks[:4 << 20], 9))
zeros = bytes(6 << 20)
write('zeros.bin', blocks[:3 << 20] + zeros, bz2.compress(blocks[:3 << 20]) + bz2.compress(zeros))
)";

// Turns the WinZip AES entries of an archive into AE-1 ones: the version in both extra fields set
// to 1 and the CRC of the file of that name (in the working folder), XORed with the last argument,
// in both headers.
const char *const aeOneScript = R"(
import struct, sys, zlib
path, xor = sys.argv[1], int(sys.argv[2])
b = bytearray(open(path, 'rb').read())
def ae_one(at, length):
    end = at + length
    while at + 4 <= end:
        tag, size = struct.unpack_from('<HH', b, at)
        if tag == 0x9901:
            struct.pack_into('<H', b, at + 4, 1)
        at += 4 + size
at = struct.unpack_from('<I', b, b.rfind(b'PK\5\6') + 16)[0]
while b[at:at + 4] == b'PK\1\2':
    n, e, c = struct.unpack_from('<HHH', b, at + 28)
    local = struct.unpack_from('<I', b, at + 42)[0]
    crc = zlib.crc32(open(b[at + 46:at + 46 + n].decode(), 'rb').read()) ^ xor
    struct.pack_into('<I', b, at + 16, crc)
    struct.pack_into('<I', b, local + 14, crc)
    ae_one(at + 46 + n, e)
    ln, le = struct.unpack_from('<HH', b, local + 26)
    ae_one(local + 30 + ln, le)
    at += 46 + n + e + c
open(path, 'wb').write(b)
)";

bool python(const QString &folder, const QStringList &arguments, const char *script = craftScript)
{
    const auto r = AB::run("python3", QStringList{"-c", script} + arguments, folder);
    if (r.exitCode != 0)
        qWarning("python3: %s", r.output.constData());
    return r.started && r.exitCode == 0;
}

QByteArray textBytes(int size)
{
    QByteArray out;
    for (int n = 0; out.size() < size; ++n)
        out += "row " + QByteArray::number(n) + " of a text-like file, " +
               QByteArray::number(n * 7919 % 1000) + "\n";
    return out.left(size);
}

// Big enough to be read as a stream (over 4 MiB) and, for the noise, in more than one block.
const QList<QPair<QString, QByteArray>> &sourceFiles()
{
    static const QList<QPair<QString, QByteArray>> files = {
        {"big.txt", textBytes(5 << 20)},
        {"noise.bin", AB::randomBytes(1200 * 1024, 11)},
        {"short.txt", "a short line\n"},
    };
    return files;
}

quint32 le(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Where the stored bytes of entry `name` begin and how many there are, from the directory.
QPair<qint64, qint64> entryData(const QString &archive, const QByteArray &name)
{
    const QByteArray b = AB::readFile(archive);
    const qsizetype eocd = b.lastIndexOf("PK\5\6");
    if (eocd < 0)
        return {-1, 0};
    qsizetype at = le(b, eocd + 16, 4);
    for (quint32 k = le(b, eocd + 10, 2); k > 0 && at + 46 <= b.size(); --k) {
        const int nameLength = int(le(b, at + 28, 2));
        const qsizetype next = at + 46 + nameLength + le(b, at + 30, 2) + le(b, at + 32, 2);
        if (b.mid(at + 46, nameLength) == name) {
            const qint64 local = le(b, at + 42, 4);
            return {local + 30 + le(b, local + 26, 2) + le(b, local + 28, 2), le(b, at + 20, 4)};
        }
        at = next;
    }
    return {-1, 0};
}

bool flipByte(const QString &path, qint64 offset)
{
    QFile f(path);
    char c = 0;
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset) || !f.getChar(&c) || !f.seek(offset))
        return false;
    return f.putChar(char(c ^ 0x5a));
}

// Runs every entry through the extract action: into `destination`, or tested when it is empty.
int runAll(const QString &archive, const QString &destination, const QString &password = {})
{
    UnzipControl duz;
    duz.set(Unzip::ArchivePath, archive);
    duz.set(Unzip::EntrySpec, "*.*");
    duz.set(Unzip::AllSelected, true);
    duz.set(Unzip::TestMode, destination.isEmpty());
    duz.set(Unzip::Destination, destination);
    duz.set(Unzip::DropFolders, false);
    if (!password.isEmpty()) {
        duz.set(Unzip::UseDecryptCode, true);
        duz.set(Unzip::DecryptCode, password);
    }
    duz.set(Unzip::Action, Unzip::Extract);
    return duz.get(Unzip::ResultCode).toInt();
}

// The method number of the first entry whose name is `name`, as listed.
int listedMethod(const QString &archive, const QString &name)
{
    UnzipControl duz;
    duz.set(Unzip::ArchivePath, archive);
    duz.set(Unzip::Action, Unzip::Count);
    while (duz.get(Unzip::ResultCode).toInt() == 0) {
        duz.set(Unzip::Action, Unzip::NextEntry);
        if (duz.get(Unzip::ResultCode).toInt() == 0 && duz.get(Unzip::StoredName) == name)
            return duz.get(Unzip::Method).toInt();
    }
    return -1;
}

} // namespace

class TestLibMethods : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void extractsAndTests_data();
    void extractsAndTests();
    void damagedEntryIsReported_data();
    void damagedEntryIsReported();
    void aesVersionOneKeepsCrc_data();
    void aesVersionOneKeepsCrc();
    void findsBzip2MarksAtAnyBit_data();
    void findsBzip2MarksAtAnyBit();
    void bzip2RunsDecodeInOrder_data();
    void bzip2RunsDecodeInOrder();
    void bzip2DamagedBlockIsReported_data();
    void bzip2DamagedBlockIsReported();

private:
    // An archive of `name` (bzip2, from bzip2Script) and short.txt.
    QString bzip2Archive(const QString &name);
    // The archive of a row, made once: its path (the last volume of a split set).
    QString archive(const QString &maker, const QStringList &options);
    QTemporaryDir source_;
    QTemporaryDir archives_;
    QMap<QString, QString> made_;
};

void TestLibMethods::initTestCase()
{
    for (const char *tool : {"7zz", "zip", "zstd", "python3"})
        if (!AB::toolAvailable(tool))
            QSKIP(qPrintable(QString("%1 is needed for the fixtures").arg(tool)));
    QVERIFY(AB::writeFiles(source_.path(), sourceFiles()));
    for (const auto &f : sourceFiles())
        QCOMPARE(
            AB::run("zstd", {"-q", "-9", f.first, "-o", f.first + ".zst"}, source_.path()).exitCode,
            0);
}

QString TestLibMethods::archive(const QString &maker, const QStringList &options)
{
    const QString key = maker + " " + options.join(u' ');
    if (made_.contains(key))
        return made_.value(key);
    QStringList names;
    for (const auto &f : sourceFiles())
        names << f.first;
    const QString folder = archives_.filePath(QString::number(made_.size()));
    QDir().mkpath(folder);
    const QString archive = folder + "/test.zip";
    made_.insert(key, archive);
    if (maker == "7zz") {
        const auto r =
            AB::run("7zz", QStringList{"a", "-tzip"} + options + QStringList{archive} + names,
                    source_.path());
        return r.exitCode == 0 ? archive : QString();
    }
    if (maker == "zip") {
        const auto r = AB::zipFiles(source_.path(), archive, names, options);
        return r.exitCode == 0 ? archive : QString();
    }
    return python(source_.path(), QStringList{archive} + options + names) ? archive : QString();
}

void TestLibMethods::extractsAndTests_data()
{
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("method");

    QTest::newRow("bzip2 by 7zz") << "7zz" << QStringList{"-mx=1", "-mm=BZip2"} << QString() << 12;
    QTest::newRow("bzip2, two streams") << "script" << QStringList{"12", "0"} << QString() << 12;
    QTest::newRow("LZMA by 7zz, end marker")
        << "7zz" << QStringList{"-mx=1", "-mm=LZMA"} << QString() << 14;
    QTest::newRow("LZMA, size from the entry")
        << "script" << QStringList{"14", "0"} << QString() << 14;
    QTest::newRow("xz") << "script" << QStringList{"95", "0"} << QString() << 95;
    QTest::newRow("zstd") << "script" << QStringList{"93", "0"} << QString() << 93;
    QTest::newRow("bzip2, AES-256")
        << "7zz" << QStringList{"-mx=1", "-mm=BZip2", "-mem=AES256", "-psecret"} << "secret" << 12;
    QTest::newRow("LZMA, AES-256")
        << "7zz" << QStringList{"-mx=1", "-mm=LZMA", "-mem=AES256", "-psecret"} << "secret" << 14;
    QTest::newRow("LZMA, traditional encryption")
        << "7zz" << QStringList{"-mx=1", "-mm=LZMA", "-mem=ZipCrypto", "-psecret"} << "secret"
        << 14;
    QTest::newRow("Deflate, AES-128")
        << "7zz" << QStringList{"-mx=1", "-mem=AES128", "-psecret"} << "secret" << 8;
    QTest::newRow("stored, AES-192")
        << "7zz" << QStringList{"-mx=0", "-mem=AES192", "-psecret"} << "secret" << 0;
    QTest::newRow("bzip2, split by zip")
        << "zip" << QStringList{"-Z", "bzip2", "-s", "64k"} << QString() << 12;
}

void TestLibMethods::extractsAndTests()
{
    QFETCH(QString, maker);
    QFETCH(QStringList, options);
    QFETCH(QString, password);
    QFETCH(int, method);
    QTemporaryDir work;
    const QString archive = this->archive(maker, options);
    QVERIFY(QFile::exists(archive));
    QCOMPARE(listedMethod(archive, "big.txt"), method);

    QCOMPARE(runAll(archive, {}, password), int(UnzipCode::Success));
    const QString out = work.filePath("out");
    QCOMPARE(runAll(archive, out, password), int(UnzipCode::Success));
    for (const auto &f : sourceFiles()) {
        const QByteArray got = AB::readFile(out + "/" + f.first);
        QVERIFY2(got == f.second, qPrintable(f.first));
    }
    if (!password.isEmpty()) {
        QCOMPARE(runAll(archive, {}, "wrong"), int(UnzipCode::BadPassword));
        QVERIFY(QDir(out).removeRecursively());
        QCOMPARE(runAll(archive, out, "wrong"), int(UnzipCode::BadPassword));
        QVERIFY(!QFile::exists(out + "/big.txt"));
    }
}

void TestLibMethods::damagedEntryIsReported_data()
{
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("expected");

    const int crc = UnzipCode::BadCrc;
    for (const char *entry : {"big.txt", "noise.bin"}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", name, entry);
        };
        row("bzip2") << "7zz" << QStringList{"-mx=1", "-mm=BZip2"} << QString() << entry << crc;
        row("LZMA") << "7zz" << QStringList{"-mx=1", "-mm=LZMA"} << QString() << entry << crc;
        row("LZMA, size from the entry")
            << "script" << QStringList{"14", "0"} << QString() << entry << crc;
        row("xz") << "script" << QStringList{"95", "0"} << QString() << entry << crc;
        row("zstd") << "script" << QStringList{"93", "0"} << QString() << entry << crc;
        // The authentication code fails first: to the reader that is a wrong password.
        row("LZMA, AES-256") << "7zz" << QStringList{"-mx=1", "-mm=LZMA", "-mem=AES256", "-psecret"}
                             << "secret" << entry << int(UnzipCode::BadPassword);
    }
}

void TestLibMethods::damagedEntryIsReported()
{
    QFETCH(QString, maker);
    QFETCH(QStringList, options);
    QFETCH(QString, password);
    QFETCH(QString, entry);
    QFETCH(int, expected);
    QTemporaryDir work;
    const QString archive = work.filePath("damaged.zip");
    QVERIFY(QFile::copy(this->archive(maker, options), archive));
    const auto [offset, size] = entryData(archive, entry.toUtf8());
    QVERIFY(offset > 0 && size > 64);
    QVERIFY(flipByte(archive, offset + size / 2));

    QCOMPARE(runAll(archive, {}, password), expected);
    QCOMPARE(runAll(archive, work.filePath("out"), password), expected);
    QVERIFY(!QFile::exists(work.filePath("out/" + entry)));
    QCOMPARE(AB::readFile(work.filePath("out/short.txt")), sourceFiles().last().second);
}

// AE-2 entries (what 7zz writes) store no CRC; AE-1 entries keep it, and it is checked.
void TestLibMethods::aesVersionOneKeepsCrc_data()
{
    QTest::addColumn<int>("crcXor");
    QTest::addColumn<int>("expected");
    QTest::newRow("true CRC") << 0 << int(UnzipCode::Success);
    QTest::newRow("wrong CRC") << 1 << int(UnzipCode::BadPassword);
}

void TestLibMethods::aesVersionOneKeepsCrc()
{
    QFETCH(int, crcXor);
    QFETCH(int, expected);
    QTemporaryDir work;
    const QString archive = work.filePath("ae1.zip");
    QVERIFY(QFile::copy(this->archive("7zz", {"-mx=1", "-mm=LZMA", "-mem=AES256", "-psecret"}),
                        archive));
    QVERIFY(python(source_.path(), {archive, QString::number(crcXor)}, aeOneScript));
    QCOMPARE(runAll(archive, {}, "secret"), expected);
}

void TestLibMethods::findsBzip2MarksAtAnyBit_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("end");
    for (const int bit : {0, 1, 7, 8, 13, 203})
        QTest::addRow("block magic at bit %d", bit) << bit << false;
    for (const int bit : {5, 99})
        QTest::addRow("end magic at bit %d", bit) << bit << true;
}

void TestLibMethods::findsBzip2MarksAtAnyBit()
{
    QFETCH(int, bit);
    QFETCH(bool, end);
    QByteArray data = AB::randomBytes(64, quint32(bit));
    auto *d = reinterpret_cast<unsigned char *>(data.data());
    const quint64 magic = end ? 0x177245385090 : 0x314159265359;
    for (int i = 0; i < 48; ++i) {
        const int at = bit + i;
        const unsigned char mask = 0x80 >> (at % 8);
        if ((magic >> (47 - i)) & 1)
            d[at / 8] |= mask;
        else
            d[at / 8] &= ~mask;
    }
    const std::size_t size = std::size_t(data.size());
    for (const quint64 from : {quint64(0), quint64(bit)}) {
        const Bzip2Mark m = findBzip2Mark(d, size, from);
        QCOMPARE(m.bit, quint64(bit));
        QCOMPARE(m.end, end);
    }
    QCOMPARE(findBzip2Mark(d, size, bit + 1).bit, Bzip2Mark::none);
    // A magic cut off by the end of the data is no magic.
    QCOMPARE(findBzip2Mark(d, std::size_t(bit + 47) / 8, 0).bit, Bzip2Mark::none);
}

QString TestLibMethods::bzip2Archive(const QString &name)
{
    if (!QFile::exists(source_.filePath("blocks.bin.bz2")) &&
        !python(source_.path(), {}, bzip2Script))
        return {};
    const QString key = "bzip2 " + name;
    if (!made_.contains(key)) {
        const QString archive = archives_.filePath(name + ".zip");
        if (!python(source_.path(), {archive, "12", "0", name, "short.txt"}))
            return {};
        made_.insert(key, archive);
    }
    return made_.value(key);
}

// Entries over a few MB are cut into runs of blocks decoded side by side; whatever the runs meet,
// the output is the entry's, in order.
void TestLibMethods::bzip2RunsDecodeInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("one stream of many blocks") << "blocks.bin";
    QTest::newRow("streams of levels 1 and 9") << "streams.bin";
    QTest::newRow("bytes after the last stream") << "trailing.bin";
    QTest::newRow("a false block magic in a block header") << "planted.bin";
    QTest::newRow("a block too large for a run, after others") << "zeros.bin";
}

void TestLibMethods::bzip2RunsDecodeInOrder()
{
    QFETCH(QString, name);
    const QString archive = bzip2Archive(name);
    QVERIFY(!archive.isEmpty());
    QTemporaryDir work;
    QCOMPARE(runAll(archive, {}), int(UnzipCode::Success));
    QCOMPARE(runAll(archive, work.path()), int(UnzipCode::Success));
    const QByteArray expected = AB::readFile(source_.filePath(name));
    QVERIFY(expected.size() > (4 << 20));
    QVERIFY(AB::readFile(work.filePath(name)) == expected);
    QCOMPARE(AB::readFile(work.filePath("short.txt")), sourceFiles().last().second);
}

void TestLibMethods::bzip2DamagedBlockIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("one stream of many blocks") << "blocks.bin";
    QTest::newRow("streams of levels 1 and 9") << "streams.bin";
}

void TestLibMethods::bzip2DamagedBlockIsReported()
{
    QFETCH(QString, name);
    QTemporaryDir work;
    const QString archive = work.filePath("damaged.zip");
    QVERIFY(QFile::copy(bzip2Archive(name), archive));
    const auto [offset, size] = entryData(archive, name.toUtf8());
    QVERIFY(offset > 0 && size > (1 << 20));
    QVERIFY(flipByte(archive, offset + size / 2));

    QCOMPARE(runAll(archive, {}), int(UnzipCode::BadCrc));
    QCOMPARE(runAll(archive, work.filePath("out")), int(UnzipCode::BadCrc));
    QVERIFY(!QFile::exists(work.filePath("out/" + name)));
    QCOMPARE(AB::readFile(work.filePath("out/short.txt")), sourceFiles().last().second);
}

QTEST_GUILESS_MAIN(TestLibMethods)
#include "tst_libmethods.moc"

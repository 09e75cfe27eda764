// Each method our own decoders read, extracted byte for byte from archives made here (with
// make_legacy.py, which follows the published description of each method, or with 7zz), and
// the same archives damaged; a method no reader takes is named in the message.

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "shared/MessageTables.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Text of words with many repeats, some near and some far, and runs of 144 (Reduce's escape):
// enough codes for Shrink to fill its table and clear it partly.
QByteArray payload(int size)
{
    QRandomGenerator random(42);
    QList<QByteArray> words;
    for (int i = 0; i < 2500; ++i) {
        QByteArray w;
        const int length = 2 + int(random.bounded(8));
        for (int k = 0; k < length; ++k)
            w.append(char('a' + random.bounded(26)));
        words.append(w);
    }
    QByteArray out;
    while (out.size() < size) {
        out += words[int(random.bounded(words.size()))] + ' ';
        if (random.bounded(50) == 0)
            out += QByteArray(int(random.bounded(300)), char(144));
        if (random.bounded(80) == 0 && out.size() > 5000)
            out += out.mid(out.size() - 5000, 3000); // a long, distant repeat
    }
    out.truncate(size);
    return out;
}

bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Outcome
{
    int code = -1;
    FailureDetail failure;
};

Outcome extract(const QString &archive, const QString &destination, bool test = false)
{
    UnzipControl control;
    control.set(Unzip::ArchivePath, archive);
    control.set(Unzip::Destination, destination);
    control.set(Unzip::EntrySpec, QStringLiteral("*.*"));
    control.set(Unzip::AllSelected, true);
    control.set(Unzip::CurrentOnly, false);
    control.set(Unzip::TestMode, test);
    control.set(Unzip::Action, Unzip::Count);
    control.set(Unzip::Action, Unzip::Extract);
    return {control.get(Unzip::ResultCode).toInt(), control.lastFailure()};
}

} // namespace

class TestMethods : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodes_data();
    void decodes();
    void damaged_data();
    void damaged();
    void peerArchives_data();
    void peerArchives();
    void reduceAsDescribed_data();
    void reduceAsDescribed();
    void unreadableMethodIsNamed();
    void listingNamesMethods();

private:
    // An archive of `method` (make_legacy.py's name) holding `name` with `content`.
    QString legacy(const QString &method, const QString &name, const QByteArray &content,
                   const QStringList &options = {});
    void legacyMethods();
    QTemporaryDir dir_;
    int made_ = 0;
};

void TestMethods::initTestCase()
{
    QVERIFY(dir_.isValid());
    if (QStandardPaths::findExecutable("python3").isEmpty())
        QSKIP("python3 makes the archives of the old methods");
}

QString TestMethods::legacy(const QString &method, const QString &name, const QByteArray &content,
                            const QStringList &options)
{
    const QString folder = dir_.filePath(QString::number(++made_));
    QDir().mkpath(folder);
    const QString input = folder + u'/' + name;
    const QString archive = folder + u'/' + method + ".zip";
    if (!writeFile(input, content) ||
        !run("python3", QStringList{MAKE_LEGACY, method, input, archive} + options))
        return QString();
    QFile::remove(input);
    return archive;
}

void TestMethods::legacyMethods()
{
    QTest::addColumn<QString>("method");
    for (const char *m : {"shrink", "reduce1", "reduce2", "reduce3", "reduce4", "implode",
                          "implode8k", "implode3", "implode8k3", "deflate64"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

void TestMethods::decodes_data()
{
    legacyMethods();
}

// Byte for byte, in sizes from nothing to several output blocks' worth of long repeats (the
// Deflate64 one uses length code 285 and distance codes 30 and 31); where a peer reads the
// method too it must agree, which checks make_legacy.py against the published format.
void TestMethods::decodes()
{
    QFETCH(QString, method);
    const QByteArray text = payload(90000);
    QByteArray runs = QByteArray(70000, 'x') + text.left(40000) + QByteArray(66000, '\0');
    runs += runs.left(60000);
    const QList<QByteArray> contents{QByteArray(), QByteArray("a"), text.left(700), text, runs};
    for (const QByteArray &content : contents) {
        const QString archive = legacy(method, "data.bin", content);
        QVERIFY(!archive.isEmpty());
        const QString out = QFileInfo(archive).path() + "/out";
        const Outcome o = extract(archive, out);
        QCOMPARE(o.code, int(UnzipCode::Success));
        QVERIFY2(readFile(out + "/data.bin") == content,
                 qPrintable(QStringLiteral("%1 bytes").arg(content.size())));
        QByteArray peer;
        if (!method.startsWith("reduce") && run("unzip", {"-p", archive}, &peer))
            QVERIFY2(peer == content, "unzip reads make_legacy.py's archive otherwise");
    }
    // The driver extracts through the same control.
    const QString archive = legacy(method, "text.txt", text);
    const QString out = QFileInfo(archive).path() + "/driver";
    QVERIFY(run(qEnvironmentVariable("TARNWICK_BUILD_DIR") + "/tools/twunzip",
                {"extract", archive, out}));
    QCOMPARE(readFile(out + "/text.txt"), text);
}

void TestMethods::damaged_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("expected");
    for (const char *m : {"shrink", "reduce1", "reduce2", "reduce3", "reduce4", "implode",
                          "implode8k", "implode3", "implode8k3", "deflate64"}) {
        const QString method = QString::fromLatin1(m);
        QTest::addRow("%s flipped", m) << method << "--flip" << int(UnzipCode::BadCrc);
        QTest::addRow("%s cut", m) << method << "--cut" << int(UnzipCode::UnexpectedEnd);
        // Output beyond the declared size is never written.
        QTest::addRow("%s half the size", m) << method << "--half" << int(UnzipCode::BadCrc);
        // Only Deflate64 marks its own end; the others read on for the missing bytes.
        QTest::addRow("%s twice the size", m)
            << method << "--double"
            << int(method == "deflate64" ? UnzipCode::BadCrc : UnzipCode::UnexpectedEnd);
    }
}

// A changed byte in the packed data fails the CRC (or the data's own structure) check; data
// that ends before the entry's output is complete ends unexpectedly; the declared size caps the
// output. Extraction leaves no file, and a test run says the same.
void TestMethods::damaged()
{
    QFETCH(QString, method);
    QFETCH(QString, damage);
    QFETCH(int, expected);
    const QString archive = legacy(method, "t.txt", payload(30000), {damage});
    QVERIFY(!archive.isEmpty());
    const QString out = QFileInfo(archive).path() + "/out";
    QCOMPARE(extract(archive, out).code, expected);
    QVERIFY(!QFile::exists(out + "/t.txt"));
    QCOMPARE(extract(archive, QString(), true).code, expected);
}

void TestMethods::peerArchives_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("deflate64 fast") << QStringList{"-mm=Deflate64", "-mx=1"};
    QTest::newRow("deflate64 best") << QStringList{"-mm=Deflate64", "-mx=9"};
}

// 7zz's Deflate64 (dynamic codes, distances past 32 KiB) in several sizes, then a changed byte.
void TestMethods::peerArchives()
{
    QFETCH(QStringList, options);
    if (QStandardPaths::findExecutable("7zz").isEmpty())
        QSKIP("7zz writes the Deflate64 archives");
    const QString folder = dir_.filePath(QString::number(++made_));
    QDir().mkpath(folder + "/in");
    QByteArray far = payload(50000);
    far += QByteArray(1000, 'q') + far + far.left(20000);
    const QList<QByteArray> contents{QByteArray("x"), payload(3000), far, payload(2500000)};
    QStringList names;
    for (int i = 0; i < contents.size(); ++i) {
        names << QStringLiteral("f%1.txt").arg(i);
        QVERIFY(writeFile(folder + "/in/" + names.last(), contents[i]));
    }
    const QString archive = folder + "/a.zip";
    QProcess zip;
    zip.setWorkingDirectory(folder + "/in");
    zip.start("7zz", QStringList{"a", "-tzip"} + options + QStringList{archive} + names);
    QVERIFY(zip.waitForFinished(120000) && zip.exitCode() == 0);
    QCOMPARE(extract(archive, folder + "/out").code, int(UnzipCode::Success));
    for (int i = 0; i < contents.size(); ++i)
        QVERIFY2(readFile(folder + "/out/" + names[i]) == contents[i], qPrintable(names[i]));

    // The middle of the large entry, the last one written.
    QFile f(archive);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 at = f.size() / 2 + 1000;
    f.seek(at);
    char byte = 0;
    f.getChar(&byte);
    f.seek(at);
    f.putChar(char(byte ^ 0x55));
    f.close();
    QCOMPARE(extract(archive, QString(), true).code, int(UnzipCode::BadCrc));
}

void TestMethods::reduceAsDescribed_data()
{
    // Streams worked out by hand from the description (no peer reads Reduce), least significant
    // bit first: the follower sets from that of 255 down to that of 0 (a 6-bit size, then the
    // bytes), then each byte: 8 bits when the set of the byte before it is empty, otherwise a
    // 1 bit and 8 bits, or a 0 bit and the byte's index in that set.
    QTest::addColumn<QByteArray>("packed");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray noSets(192, '\0');
    // 144 (DLE), then 0x01: length 1 + 3 = 4, then 2: distance 2 + 1 = 3; 144 0 is a plain 144;
    // 144 0x02 9 reaches 2 bytes before the start, which read as zeros.
    QTest::newRow("back references")
        << noSets + QByteArray("abc\x90\x01\x02\x90\x00\x90\x02\x09", 12)
        << QByteArray("abcabca\x90\0\0abc", 13);
    // Lengths of 127 or more take a byte of their own: 0x7F, then 2: 127 + 2 + 3 = 132, from
    // distance 0 + 1.
    QTest::newRow("long length") << noSets + QByteArray("xy\x90\x7f\x02\x00", 6)
                                 << QByteArray("xy") + QByteArray(132, 'y');
    // The set of 0 (the byte before the first) holds 'a'; the others are empty.
    QByteArray sets;
    std::uint64_t acc = 0;
    int count = 0;
    const auto bits = [&](unsigned value, int n) {
        acc |= std::uint64_t(value) << count;
        for (count += n; count >= 8; count -= 8, acc >>= 8)
            sets.append(char(acc & 0xFF));
    };
    for (int j = 255; j > 0; --j)
        bits(0, 6);
    bits(1, 6);
    bits('a', 8);
    bits(0, 1); // 'a' from the set of 0: a 0 bit, then its index in one bit
    bits(0, 1);
    bits('b', 8); // the set of 'a' is empty
    bits(0, 8);
    bits(1, 1); // the set of 0 again, but a byte of its own
    bits('z', 8);
    bits(0, 7);
    QTest::newRow("follower set") << sets << QByteArray("ab\0z", 4);
}

void TestMethods::reduceAsDescribed()
{
    QFETCH(QByteArray, packed);
    QFETCH(QByteArray, expected);
    const QString folder = dir_.filePath(QString::number(++made_));
    QDir().mkpath(folder);
    QVERIFY(writeFile(folder + "/packed", packed));
    QVERIFY(writeFile(folder + "/r.bin", expected));
    const QString archive = folder + "/r.zip";
    QVERIFY(run("python3", {MAKE_LEGACY, "reduce1", folder + "/r.bin", archive, "--packed",
                            folder + "/packed"}));
    QCOMPARE(extract(archive, folder + "/out").code, int(UnzipCode::Success));
    QCOMPARE(readFile(folder + "/out/r.bin"), expected);
}

// PPMd has no reader: the run says so with the entry and the method's name, never "bad CRC".
void TestMethods::unreadableMethodIsNamed()
{
    if (QStandardPaths::findExecutable("7zz").isEmpty())
        QSKIP("7zz writes the PPMd archive");
    const QString folder = dir_.filePath(QString::number(++made_));
    QDir().mkpath(folder + "/in/docs");
    QVERIFY(writeFile(folder + "/in/docs/notes.txt", payload(5000)));
    const QString archive = folder + "/p.zip";
    QProcess zip;
    zip.setWorkingDirectory(folder + "/in");
    zip.start("7zz", {"a", "-tzip", "-mm=PPMd", archive, "docs/notes.txt"});
    QVERIFY(zip.waitForFinished(120000) && zip.exitCode() == 0);
    for (bool test : {false, true}) {
        const Outcome o = extract(archive, folder + "/out", test);
        QCOMPARE(o.code, int(UnzipCode::UnknownMethod));
        QCOMPARE(o.failure.path, QStringLiteral("docs/notes.txt"));
        QCOMPARE(withFailureDetail(unzipMessage(o.code), o.failure),
                 QStringLiteral("UNZIP error: File skipped, unknown compression method\n"
                                "docs/notes.txt: This entry uses the PPMd method, which Tarnwick "
                                "cannot read"));
    }
    QCOMPARE(unreadableMethodText(150), "This entry uses method 150, which Tarnwick cannot read");
}

// The driver's listing names each method from the engine's one table.
void TestMethods::listingNamesMethods()
{
    const QByteArray text = payload(4000);
    const QStringList methods{"shrink", "reduce3", "implode8k3", "deflate64"};
    const QStringList names{"Shrunk", "Reduced3", "Imploded", "Deflate64"};
    for (int i = 0; i < methods.size(); ++i) {
        QByteArray listed;
        QVERIFY(run(qEnvironmentVariable("TARNWICK_BUILD_DIR") + "/tools/twunzip",
                    {"list", legacy(methods[i], "t.txt", text)}, &listed));
        QCOMPARE(listed.split('\t').value(2), names[i].toLatin1());
    }
}

QTEST_GUILESS_MAIN(TestMethods)
#include "tst_methods.moc"

#include "engine/Extractor.h"
#include "engine/ResultCodes.h"

#include "tests/support/ArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

class QuietSink : public ExtractSink
{
public:
    void overallProgress(int) override {}
    void itemProgress(int) override {}
    bool confirmOverwrite(const QString &, const FileFacts &, const FileFacts &) override
    {
        return true;
    }
    bool cancelRequested() const override { return false; }
};

// Entries of `sizes` bytes each (text-like, so deflate shrinks them), named e0, e1...
bool writeArchive(const QString &path, const QList<int> &sizes, bool deflate)
{
    QStringList args{"-c",
                     "import sys, zipfile\n"
                     "method = zipfile.ZIP_DEFLATED if sys.argv[2] == '1' else zipfile.ZIP_STORED\n"
                     "with zipfile.ZipFile(sys.argv[1], 'w', method) as z:\n"
                     "    for i, n in enumerate(sys.argv[3:]):\n"
                     "        line = b'entry %d says hello\\n' % i\n"
                     "        z.writestr('d%d/e%d' % (i % 3, i), (line * (int(n) // len(line) + 1))"
                     "[:int(n)])\n",
                     path, deflate ? "1" : "0"};
    for (int size : sizes)
        args << QString::number(size);
    const auto result = ArchiveBuilder::run("python3", args);
    return result.started && result.exitCode == 0;
}

int runAll(const QString &archive, const QString &destination, int entries, bool test, int workers)
{
    ExtractJob job;
    job.archivePath = archive;
    job.destination = destination;
    job.testMode = test;
    job.workers = workers;
    for (int i = 0; i < entries; ++i)
        job.entries.push_back(zip_uint64_t(i));
    QuietSink sink;
    return runExtraction(job, sink);
}

} // namespace

// Small entries are read in blocks shared by neighbours and inflated whole; the edges of
// those blocks are where an entry could get a neighbour's bytes or none.
class TestBlockReads : public QObject
{
    Q_OBJECT
private slots:
    void entriesComeOutWhole_data();
    void entriesComeOutWhole();
    void flippedByteInBlockIsFound();
};

void TestBlockReads::entriesComeOutWhole_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<bool>("deflate");
    QTest::addColumn<int>("workers");
    QTest::newRow("one empty stored") << QList<int>{0} << false << 1;
    QTest::newRow("empty between others") << QList<int>{10, 0, 0, 7} << false << 1;
    QTest::newRow("empty deflated") << QList<int>{0, 5} << true << 1;
    QList<int> many; // several blocks' worth of small entries
    for (int i = 0; i < 3000; ++i)
        many << (i * 131) % 1500;
    QTest::newRow("many small stored") << many << false << 3;
    QTest::newRow("many small deflated") << many << true << 3;
    QTest::newRow("around the whole-inflate limit")
        << QList<int>{100, (1 << 20) + 1, 4 << 20, (4 << 20) + 1, 50} << true << 2;
    QTest::newRow("larger than a block, stored")
        << QList<int>{3, (1 << 20) + 17, 3, (3 << 20), 0} << false << 2;
}

void TestBlockReads::entriesComeOutWhole()
{
    QFETCH(QList<int>, sizes);
    QFETCH(bool, deflate);
    QFETCH(int, workers);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("b.zip");
    QVERIFY(writeArchive(archive, sizes, deflate));
    QCOMPARE(runAll(archive, QString(), int(sizes.size()), true, workers), 0);
    const QString out = tmp.filePath("out");
    QCOMPARE(runAll(archive, out, int(sizes.size()), false, workers), 0);
    for (int i = 0; i < sizes.size(); ++i) {
        QFile f(QDir(out).filePath(QStringLiteral("d%1/e%2").arg(i % 3).arg(i)));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray line = QStringLiteral("entry %1 says hello\n").arg(i).toLatin1();
        const QByteArray expected = line.repeated(sizes[i] / line.size() + 1).left(sizes[i]);
        QVERIFY2(f.readAll() == expected, qPrintable(f.fileName()));
    }
}

// A damaged byte in an entry read with its neighbours fails that entry, not the others.
void TestBlockReads::flippedByteInBlockIsFound()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("f.zip");
    QVERIFY(writeArchive(archive, {400, 400, 400}, false));
    QFile f(archive);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf("entry 1 says");
    QVERIFY(at > 0);
    bytes[at + 200] = char(bytes[at + 200] ^ 0x20);
    f.seek(0);
    f.write(bytes);
    f.close();
    QCOMPARE(runAll(archive, QString(), 3, true, 1), int(UnzipCode::BadCrc));
    const QString out = tmp.filePath("out");
    QCOMPARE(runAll(archive, out, 3, false, 1), int(UnzipCode::BadCrc));
    QVERIFY(QFile::exists(out + "/d0/e0"));
    QVERIFY(!QFile::exists(out + "/d1/e1"));
    QVERIFY(QFile::exists(out + "/d2/e2"));
}

QTEST_GUILESS_MAIN(TestBlockReads)
#include "tst_blockreads.moc"

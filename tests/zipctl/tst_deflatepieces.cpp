// Large files are deflated in pieces on several threads and chained into one stream: the
// stream reads back whole at every level, and packs about as tightly as one call would.

#include "tests/support/ArchiveBuilder.h"

#include "engine/CentralDirectory.h"
#include "engine/ZipControl.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

namespace AB = ArchiveBuilder;

namespace {

// Lines of pseudo-words drawn from a skewed vocabulary: deflate shrinks it about as it does
// prose, and how well it parses shows in the size.
QByteArray textLike(qsizetype size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QList<QByteArray> words;
    for (int i = 0; i < 4000; ++i) {
        QByteArray word;
        const int length = 2 + int(rng.bounded(9));
        for (int j = 0; j < length; ++j)
            word += char('a' + rng.bounded(26));
        words.append(word);
    }
    QByteArray out;
    out.reserve(size + 200);
    while (out.size() < size) {
        const int count = 4 + int(rng.bounded(10));
        for (int i = 0; i < count; ++i) {
            // About 1 / rank: a few words are common, most are rare.
            const double u = rng.generateDouble();
            const auto rank = qsizetype(std::exp(u * std::log(double(words.size())))) - 1;
            out += words[std::min(rank, words.size() - 1)];
            out += ' ';
        }
        out += ".\n";
    }
    out.truncate(size);
    return out;
}

// The entry's compressed size, from the archive's directory.
qint64 packedSize(const QString &archive)
{
    const int fd = ::open(QFile::encodeName(archive).constData(), O_RDONLY | O_CLOEXEC);
    int error = 0;
    const auto directory =
        fd >= 0 ? readCentralDirectory(fd, std::uint64_t(QFileInfo(archive).size()), &error)
                : std::nullopt;
    if (fd >= 0)
        ::close(fd);
    return directory && directory->entries.size() == 1
               ? qint64(directory->entries.front().compressedSize)
               : -1;
}

QString zipOne(const QString &folder, const QString &name, int level);

// Text of `size` bytes packed at `level` by us, checked to read back: the packed size, or -1.
qint64 packedText(const QString &folder, qsizetype size, quint32 seed, int level)
{
    const QByteArray data = textLike(size, seed);
    if (!AB::writeFile(folder, "text.txt", data))
        return -1;
    const QString archive = zipOne(folder, "text.txt", level);
    if (archive.isEmpty() || AB::unzip({"-p", archive, "text.txt"}).output != data)
        return -1;
    return packedSize(archive);
}

QString zipOne(const QString &folder, const QString &name, int level)
{
    const QString archive = folder + "/out.zip";
    QFile::remove(archive);
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::Level, level);
    dz.set(Zip::ItemList, QString("\"%1/%2\"").arg(folder, name));
    dz.set(Zip::Action, Zip::Add);
    return dz.get(Zip::ResultCode).toInt() == 0 ? archive : QString();
}

} // namespace

class TestDeflatePieces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsBackWhole_data();
    void readsBackWhole();
    void packsAsTightlyAsOneCall();
    void normalLevelPacksAsTightAsPeers();
};

void TestDeflatePieces::initTestCase()
{
    if (!AB::toolAvailable("unzip"))
        QSKIP("unzip is needed");
}

void TestDeflatePieces::readsBackWhole_data()
{
    QTest::addColumn<int>("level");
    // Text, noise (stored blocks inside the stream) and text again: pieces of every kind meet.
    for (const int level : {1, 6, 9, 10})
        QTest::newRow(qPrintable(QString("level %1").arg(level))) << level;
}

void TestDeflatePieces::readsBackWhole()
{
    QFETCH(int, level);
    QTemporaryDir dir;
    const QByteArray data =
        textLike(6 << 20, 1) + AB::randomBytes(5 << 20, 2) + textLike((3 << 20) + 12345, 3);
    QVERIFY(AB::writeFile(dir.path(), "big.dat", data));
    const QString archive = zipOne(dir.path(), "big.dat", level);
    QVERIFY(!archive.isEmpty());
    const AB::ToolResult tested = AB::unzip({"-tqq", archive});
    QVERIFY2(tested.exitCode == 0, tested.output.constData());
    QVERIFY(AB::unzip({"-p", archive, "big.dat"}).output == data);
    QVERIFY(packedSize(archive) < data.size());
}

void TestDeflatePieces::packsAsTightlyAsOneCall()
{
    // Pieces cost a little (each starts without the text before it), never a worse parser.
    constexpr int level = 6;
    QTemporaryDir dir;
    const qint64 ours = packedText(dir.path(), 16 << 20, 7, level);
    QVERIFY(ours > 0);
    const QByteArray data = textLike(16 << 20, 7);

    libdeflate_compressor *one = libdeflate_alloc_compressor(level);
    QVERIFY(one);
    QByteArray packed(qsizetype(libdeflate_deflate_compress_bound(one, size_t(data.size()))), '\0');
    const size_t whole = libdeflate_deflate_compress(one, data.constData(), size_t(data.size()),
                                                     packed.data(), size_t(packed.size()));
    libdeflate_free_compressor(one);
    QVERIFY(whole > 0);
    QVERIFY2(double(ours) <= double(whole) * 1.01,
             qPrintable(QString("%1 bytes, one call %2").arg(ours).arg(whole)));
}

void TestDeflatePieces::normalLevelPacksAsTightAsPeers()
{
    // Normal, the options' default, against the other archivers' defaults.
    constexpr int normal = 7;
    QTemporaryDir dir;
    const qint64 ours = packedText(dir.path(), 8 << 20, 11, normal);
    QVERIFY(ours > 0);

    const QString peer = dir.path() + "/peer.zip";
    QCOMPARE(AB::sevenZip({"a", "-tzip", "-mx5", peer, "text.txt"}, dir.path()).exitCode, 0);
    const qint64 theirs = packedSize(peer);
    QVERIFY(theirs > 0);
    QVERIFY2(ours <= theirs, qPrintable(QString("%1 bytes, 7zz -mx5 %2").arg(ours).arg(theirs)));
}

QTEST_GUILESS_MAIN(TestDeflatePieces)
#include "tst_deflatepieces.moc"

// Deleting entries by copying the kept ones: every kept byte survives, on one file system and
// across two (where the copy goes through memory), a cancel during the copy changes nothing,
// and the memory used does not grow with the archive.

#include "tests/support/ArchiveBuilder.h"

#include "engine/CentralDirectory.h"
#include "engine/ResultCodes.h"
#include "engine/ZipArchiveFile.h"
#include "engine/ZipControl.h"
#include "engine/ZipRawDelete.h"
#include "engine/ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AB = ArchiveBuilder;

namespace {

using Files = QList<QPair<QString, QByteArray>>;

// Eight entries: text, noise, an empty one, two larger than the copy's 1 MiB chunk.
Files sourceFiles()
{
    QByteArray text;
    for (int i = 0; text.size() < 40000; ++i)
        text += "line " + QByteArray::number(i) + " of a text that deflate shrinks\n";
    return {{"e0.txt", text},
            {"e1.bin", AB::randomBytes(300000, 1)},
            {"e2.empty", {}},
            {"e3.bin", AB::randomBytes(5 << 19, 3)}, // 2.5 MiB
            {"sub/e4.txt", text.left(9000)},
            {"sub/e5.txt", text.right(777)},
            {"e6.bin", AB::randomBytes(1200000, 6)},
            {"e7.txt", "last"}};
}

QStringList namesOf(const Files &files)
{
    QStringList names;
    for (const auto &file : files)
        names.append(file.first);
    return names;
}

bool python(const QString &script, const QStringList &arguments)
{
    return AB::run("python3", QStringList{"-c", script} + arguments).exitCode == 0;
}

// Deflated entries written to a stream that cannot seek: each has a data descriptor.
const char descriptorScript[] = R"(
import os, sys, zipfile
class Stream:
    def __init__(self, f): self.f, self.n = f, 0
    def write(self, b): self.f.write(b); self.n += len(b); return len(b)
    def tell(self): return self.n
    def flush(self): self.f.flush()
with open(sys.argv[1], 'wb') as f, zipfile.ZipFile(Stream(f), 'w', zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[3:]:
        z.writestr(name, open(os.path.join(sys.argv[2], name), 'rb').read())
)";

// Stored entries whose directory records keep their offsets in zip64 fields, and zip64 end
// records.
const char zip64Script[] = R"(
import os, struct, sys, zlib
out, names = bytearray(), sys.argv[3:]
records = []
for name in names:
    data = open(os.path.join(sys.argv[2], name), 'rb').read()
    raw, at, crc = name.encode(), len(out), zlib.crc32(data)
    out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, 0, 0, 0x21, crc, len(data), len(data),
                       len(raw), 0) + raw + data
    extra = struct.pack('<HHQ', 1, 8, at)
    records.append(struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 45, 45, 0, 0, 0, 0x21, crc,
                               len(data), len(data), len(raw), len(extra), 0, 0, 0, 0,
                               0xffffffff) + raw + extra)
directory, start = b''.join(records), len(out)
out += directory
end64 = len(out)
out += struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 0, 0, len(names), len(names),
                   len(directory), start)
out += struct.pack('<IIQI', 0x07064b50, 0, end64, 1)
out += struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 0xffff, 0xffff, 0xffffffff, 0xffffffff, 0)
open(sys.argv[1], 'wb').write(out)
)";

enum class Kind {
    Zip,         // zip -r
    Descriptors, // Python, data descriptors
    Zip64,       // offsets in zip64 fields
    Preamble,    // bytes in front, offsets counting them (zip -A)
};

QString makeArchive(Kind kind, const QString &folder, const Files &files)
{
    const QString src = folder + "/src";
    const QString archive = folder + "/a.zip";
    if (!AB::writeFiles(src, files))
        return {};
    const QStringList names = namesOf(files);
    switch (kind) {
    case Kind::Zip:
        return AB::zipFiles(src, archive, names).exitCode == 0 ? archive : QString();
    case Kind::Descriptors:
        return python(descriptorScript, QStringList{archive, src} + names) ? archive : QString();
    case Kind::Zip64:
        return python(zip64Script, QStringList{archive, src} + names) ? archive : QString();
    case Kind::Preamble: {
        if (AB::zipFiles(src, archive, names).exitCode != 0)
            return {};
        const QByteArray joined = QByteArray(3000, 'P') + AB::readFile(archive);
        if (!AB::writeFile(folder, "a.zip", joined) || AB::zip({"-q", "-A", archive}).exitCode)
            return {};
        return archive;
    }
    }
    return {};
}

std::optional<CentralDirectory> directoryOf(const QString &archive)
{
    const int fd = ::open(QFile::encodeName(archive).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    int error = 0;
    auto directory = readCentralDirectory(fd, std::uint64_t(QFileInfo(archive).size()), &error);
    ::close(fd);
    return directory;
}

// The bytes an archive should start with once `deleted` is gone: what stands before the
// first entry, then every other entry as it was (header, data, descriptor), in file order.
QByteArray expectedFront(const QByteArray &bytes, const CentralDirectory &directory,
                         const QSet<QString> &deleted)
{
    std::vector<const CdEntry *> order;
    for (const CdEntry &entry : directory.entries)
        order.push_back(&entry);
    std::sort(order.begin(), order.end(), [](const CdEntry *a, const CdEntry *b) {
        return a->localHeaderOffset < b->localHeaderOffset;
    });
    QByteArray out = bytes.left(qsizetype(order.front()->localHeaderOffset));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint64_t from = order[i]->localHeaderOffset;
        const std::uint64_t to =
            i + 1 < order.size() ? order[i + 1]->localHeaderOffset : directory.offset;
        if (!deleted.contains(order[i]->name()))
            out += bytes.mid(qsizetype(from), qsizetype(to - from));
    }
    return out;
}

struct stat statOf(const QString &path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// A folder on another file system than `than`, or nothing.
std::optional<QString> otherFileSystem(const QString &than)
{
    const QString shm = QStringLiteral("/dev/shm");
    if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() &&
        statOf(shm).st_dev != statOf(than).st_dev)
        return shm;
    return std::nullopt;
}

// A fresh folder on another file system than `than`'s, if there is one.
std::optional<QTemporaryDir> folderOnOtherFileSystem(const QString &than)
{
    const std::optional<QString> other = otherFileSystem(than);
    if (!other)
        return std::nullopt;
    return std::make_optional<QTemporaryDir>(*other + "/tw-rawdelete-XXXXXX");
}

QStringList tempFilesIn(const QString &folder)
{
    return QDir(folder).entryList({"*.twtmp"}, QDir::Files | QDir::Hidden);
}

// Calls back on the job's own thread, so a cancel lands exactly where it is asked.
class CancellingSink : public ZipSink
{
public:
    void progress(int percent) override
    {
        seen.append(percent);
        if (percent > 10 && percent < 90)
            cancel = true;
    }
    void itemProgress(int) override {}
    int ask(Zip::QuestionKind, const QString &, const QString &) override { return 0; }
    bool cancelled() const override { return cancel; }

    QList<int> seen;
    bool cancel = false;
};

} // namespace

class TestRawDelete : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsEveryByte_data();
    void keepsEveryByte();
    void cancelDuringCopyChangesNothing_data();
    void cancelDuringCopyChangesNothing();
    void memoryStaysFlat();

private:
    QTemporaryDir work_;
};

void TestRawDelete::initTestCase()
{
    if (!AB::toolAvailable("unzip") || !AB::toolAvailable("zip") || !AB::toolAvailable("python3"))
        QSKIP("zip, unzip and python3 are needed");
    QVERIFY(work_.isValid());
}

void TestRawDelete::keepsEveryByte_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("acrossFileSystems");
    QTest::addColumn<QList<int>>("deleted"); // by place in sourceFiles()
    const struct
    {
        const char *name;
        Kind kind;
        QList<int> deleted;
    } rows[] = {
        {"zip-written, adjacent kept runs", Kind::Zip, {2, 3, 5}},
        {"data descriptors, first and last", Kind::Descriptors, {0, 7}},
        {"zip64 offsets, every other", Kind::Zip64, {1, 4, 6}},
        {"preamble, every other", Kind::Preamble, {0, 2, 4, 6}},
    };
    for (const auto &row : rows) {
        for (const bool across : {false, true}) {
            const QByteArray name =
                QByteArray(row.name) + (across ? ", across file systems" : ", one file system");
            QTest::newRow(name.constData()) << int(row.kind) << across << row.deleted;
        }
    }
}

void TestRawDelete::keepsEveryByte()
{
    QFETCH(int, kind);
    QFETCH(bool, acrossFileSystems);
    QFETCH(QList<int>, deleted);
    QTemporaryDir here;
    std::optional<QTemporaryDir> there;
    if (acrossFileSystems) {
        there = folderOnOtherFileSystem(here.path());
        if (!there)
            QSKIP("no second file system (/dev/shm) to copy across");
        QVERIFY(there->isValid());
    }
    // Across file systems the archive lies on one and the new file is built on the other.
    const QString folder = there ? there->path() : here.path();
    const Files files = sourceFiles();
    const QString archive = makeArchive(Kind(kind), folder, files);
    QVERIFY(!archive.isEmpty());
    QVERIFY(AB::unzip({"-tqq", archive}).exitCode == 0);
    const QByteArray before = AB::readFile(archive);
    const auto oldDirectory = directoryOf(archive);
    QVERIFY(oldDirectory);

    QSet<QString> gone;
    QStringList items, kept;
    for (int i = 0; i < files.size(); ++i) {
        if (deleted.contains(i)) {
            gone.insert(files[i].first);
            items.append('"' + files[i].first + '"');
        } else {
            kept.append(files[i].first);
        }
    }
    ZipControl dz;
    // Bytes in front of the entries are asked about; they stay.
    connect(&dz, &ZipControl::question, &dz, [](Zip::Question &question) { question.reply = 1; });
    dz.set(Zip::ArchivePath, archive);
    if (there) {
        dz.set(Zip::UseTempFolder, true);
        dz.set(Zip::TempFolder, here.path());
    }
    dz.set(Zip::ItemList, items.join(u' '));
    dz.set(Zip::Action, Zip::Delete);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);

    const QByteArray after = AB::readFile(archive);
    const auto newDirectory = directoryOf(archive);
    QVERIFY(newDirectory);
    QStringList names;
    for (const CdEntry &entry : newDirectory->entries)
        names.append(entry.name());
    QCOMPARE(names, kept);
    const QByteArray front = after.left(qsizetype(newDirectory->offset));
    QVERIFY2(front == expectedFront(before, *oldDirectory, gone), "kept entries changed");
    const AB::ToolResult tested = AB::unzip({"-tqq", archive});
    QVERIFY2(tested.exitCode == 0, tested.output.constData());
    for (const auto &[name, data] : files) {
        if (!gone.contains(name))
            QCOMPARE(AB::unzip({"-p", archive, name}).output, data);
    }
    QCOMPARE(tempFilesIn(folder), QStringList{});
    QCOMPARE(tempFilesIn(here.path()), QStringList{});
}

void TestRawDelete::cancelDuringCopyChangesNothing_data()
{
    QTest::addColumn<bool>("acrossFileSystems");
    QTest::newRow("one file system") << false;
    QTest::newRow("across file systems") << true;
}

void TestRawDelete::cancelDuringCopyChangesNothing()
{
    QFETCH(bool, acrossFileSystems);
    QTemporaryDir here;
    std::optional<QTemporaryDir> there;
    if (acrossFileSystems) {
        there = folderOnOtherFileSystem(here.path());
        if (!there)
            QSKIP("no second file system (/dev/shm) to copy across");
        QVERIFY(there->isValid());
    }
    const QString folder = there ? there->path() : here.path();
    // Less kept data than a few chunks: a cancel must still be heard before the end.
    Files files;
    for (int i = 0; i < 6; ++i)
        files.append({QString("f%1.bin").arg(i), AB::randomBytes(1 << 20, quint32(40 + i))});
    const QString archive = AB::zipNewFiles(folder + "/src", folder + "/c.zip", files, {"-0"});
    QVERIFY(!archive.isEmpty());
    const QByteArray before = AB::readFile(archive);

    CancellingSink sink;
    {
        ZipArchiveFile file(archive, there ? here.path() : folder);
        const int code = deleteEntriesRaw(
            file, [](const QString &name) { return name == u"f0.bin"; }, sink);
        QCOMPARE(code, int(ZipCode::Cancelled));
    }
    QVERIFY2(std::any_of(sink.seen.cbegin(), sink.seen.cend(),
                         [](int percent) { return percent > 10 && percent < 90; }),
             "the bar did not move during the copy");
    QVERIFY(AB::readFile(archive) == before);
    QCOMPARE(tempFilesIn(folder), QStringList{});
    QCOMPARE(tempFilesIn(here.path()), QStringList{});
}

void TestRawDelete::memoryStaysFlat()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's allocator holds freed memory back; the normal build checks the bound");
#endif
    // A stored entry of 160 MiB of zeros that the file system keeps as a hole, between two
    // small ones; deleting the first moves it. The delete runs in twzip, whose peak resident
    // memory the system reports once it has ended.
    constexpr qint64 big = qint64(160) << 20;
    QTemporaryDir dir;
    const QString twzip = QCoreApplication::applicationDirPath() + "/twzip";
    QVERIFY2(QFileInfo(twzip).isExecutable(), "twzip is not built");
    const QString archive = dir.path() + "/sparse.zip";
    QVERIFY(python(R"(
import struct, sys, zlib
out, size = sys.argv[1], int(sys.argv[2])
crc, zeros = 0, bytes(1 << 20)
for _ in range(size // len(zeros)):
    crc = zlib.crc32(zeros, crc)
records, at = [], 0
with open(out, 'wb') as f:
    for name, data in ((b'a.txt', b'first'), (b'big.bin', None), (b'c.txt', b'last')):
        n, c = (size, crc) if data is None else (len(data), zlib.crc32(data))
        records.append(struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 0, 0, 0x21, c,
                                   n, n, len(name), 0, 0, 0, 0, 0, at) + name)
        f.write(struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0x21, c, n, n, len(name),
                            0) + name)
        if data is None:
            f.seek(n, 1)
        else:
            f.write(data)
        at = f.tell()
    directory = b''.join(records)
    f.write(directory)
    f.write(struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 3, 3, len(directory), at, 0))
)",
                   {archive, QString::number(big)}));
    QVERIFY(QFileInfo(archive).size() > big);

    QProcess child;
    child.start(twzip, {"delete", archive, "a.txt"});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);
    struct rusage usage = {};
    QCOMPARE(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    const long peakMiB = usage.ru_maxrss / 1024;
    QVERIFY2(peakMiB < 64, qPrintable(QString("peak %1 MiB").arg(peakMiB)));
    QCOMPARE(AB::run("zipinfo", {"-1", archive}).output, QByteArray("big.bin\nc.txt\n"));
    QCOMPARE(AB::unzip({"-p", archive, "c.txt"}).output, QByteArray("last"));
}

QTEST_GUILESS_MAIN(TestRawDelete)
#include "tst_rawdelete.moc"

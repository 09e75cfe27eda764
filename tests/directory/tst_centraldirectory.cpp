#include "engine/CentralDirectory.h"
#include "engine/SafePath.h"

#include "tests/support/ArchiveBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes an archive with Python's zipfile: one entry per (name, extra hex) pair.
bool writeArchive(const QString &path, const QString &entriesJson)
{
    const char *script = "import json, sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                         "    for name, extra in json.loads(sys.argv[2]):\n"
                         "        zi = zipfile.ZipInfo(name, (2020, 1, 2, 3, 4, 6))\n"
                         "        zi.extra = bytes.fromhex(extra)\n"
                         "        z.writestr(zi, name.encode())\n";
    const auto result = ArchiveBuilder::run("python3", {"-c", script, path, entriesJson});
    return result.started && result.exitCode == 0;
}

std::optional<CentralDirectory> readArchive(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    int error = 0;
    std::optional<CentralDirectory> cd;
    if (::fstat(fd, &st) == 0)
        cd = readCentralDirectory(fd, std::uint64_t(st.st_size), &error);
    ::close(fd);
    return cd;
}

// A Unicode-path extra field (0x7075) for `name`, claiming the CRC of `stored`.
QString unicodePathExtra(const QString &name, const QByteArray &stored)
{
    const QByteArray utf8 = name.toUtf8();
    QByteArray field;
    const auto put16 = [&field](int v) {
        field.append(char(v & 0xff));
        field.append(char((v >> 8) & 0xff));
    };
    put16(0x7075);
    put16(int(5 + utf8.size()));
    field.append(char(1));
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef *>(stored.constData()), uInt(stored.size())));
    put16(int(crc & 0xffff));
    put16(int(crc >> 16));
    field.append(utf8);
    return QString::fromLatin1(field.toHex());
}

} // namespace

class TestCentralDirectory : public QObject
{
    Q_OBJECT
private slots:
    void unicodePathField_data();
    void unicodePathField();
    void largeDirectoryAndCopies();
    void endRecordInsideTheComment_data();
    void endRecordInsideTheComment();
    void byteSplitMatchesNameSplit_data();
    void byteSplitMatchesNameSplit();
};

void TestCentralDirectory::unicodePathField_data()
{
    QTest::addColumn<QString>("extraHex");
    QTest::addColumn<QString>("expected");
    const QString stored = QStringLiteral("plain.txt");
    const QString cafe = QString::fromUtf8("caf\xc3\xa9.txt");
    const QString other = QString::fromUtf8("\xc3\xbc.txt");
    QTest::newRow("none") << QString() << stored;
    QTest::newRow("valid") << unicodePathExtra(cafe, stored.toLatin1()) << cafe;
    QTest::newRow("wrong CRC") << unicodePathExtra(cafe, "other") << stored;
    QTest::newRow("last valid wins")
        << unicodePathExtra(cafe, stored.toLatin1()) + unicodePathExtra(other, stored.toLatin1())
        << other;
    QTest::newRow("valid then bad CRC")
        << unicodePathExtra(cafe, stored.toLatin1()) + unicodePathExtra(other, "x") << cafe;
}

void TestCentralDirectory::unicodePathField()
{
    QFETCH(QString, extraHex);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("u.zip");
    // Neighbours on both sides: the name bytes of each entry must stay its own.
    const QString entries = QStringLiteral("[[\"before\", \"\"], [\"plain.txt\", \"%1\"], "
                                           "[\"after\", \"\"]]")
                                .arg(extraHex);
    QVERIFY(writeArchive(archive, entries));
    const auto cd = readArchive(archive);
    QVERIFY(cd);
    QCOMPARE(cd->entries.size(), std::size_t(3));
    QCOMPARE(cd->entries[0].name(), QStringLiteral("before"));
    QCOMPARE(cd->entries[1].rawName, QByteArray("plain.txt"));
    QCOMPARE(cd->entries[1].name(), expected);
    QCOMPARE(cd->entries[2].rawName, QByteArray("after"));
    QCOMPARE(cd->entries[2].name(), QStringLiteral("after"));
}

// A directory of several MiB is read through a window, so records straddle its edges; names
// must also survive the directory they came from when a copy of it lives on.
void TestCentralDirectory::endRecordInsideTheComment_data()
{
    QTest::addColumn<QString>("comment"); // Python bytes
    QTest::addColumn<QString>("trailer"); // bytes after the comment
    const QString emptyEnd = "b'PK\\x05\\x06' + bytes(18)";
    QTest::newRow("an empty end record, then text") << emptyEnd + " + b' after'"
                                                    << "b''";
    QTest::newRow("two, text between")
        << "b'note ' + " + emptyEnd + " + b' more ' + " + emptyEnd + " + b'!'"
        << "b''";
    QTest::newRow("no end record, a stray byte after") << "b'plain'"
                                                       << "b'!'";
}

// A comment may hold an end record's bytes (an archive's comment copied whole into a new one):
// the record whose comment reaches the end of the file is the archive's own.
void TestCentralDirectory::endRecordInsideTheComment()
{
    QFETCH(QString, comment);
    QFETCH(QString, trailer);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("c.zip");
    const QString script = "import sys, zipfile\n"
                           "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                           "    z.comment = " +
                           comment +
                           "\n"
                           "    z.writestr('a.txt', 'a')\n"
                           "    z.writestr('b.txt', 'b')\n"
                           "open(sys.argv[1], 'ab').write(" +
                           trailer + ")\n";
    const auto made = ArchiveBuilder::run("python3", {"-c", script, archive});
    QVERIFY2(made.started && made.exitCode == 0, made.output.constData());
    const auto cd = readArchive(archive);
    QVERIFY(cd);
    QCOMPARE(cd->entries.size(), std::size_t(2));
    QCOMPARE(cd->entries[1].rawName, QByteArray("b.txt"));
}

void TestCentralDirectory::largeDirectoryAndCopies()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("big.zip");
    const char *script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for i in range(40000):\n"
        "        z.writestr('folder%03d/%s-%06d.txt' % (i % 500, 'n' * (i % 97), i),"
        " str(i))\n";
    const auto made = ArchiveBuilder::run("python3", {"-c", script, archive});
    QVERIFY(made.started && made.exitCode == 0);

    std::optional<CentralDirectory> copy;
    {
        const auto cd = readArchive(archive);
        QVERIFY(cd);
        QVERIFY(cd->size > (3u << 20));
        copy = *cd;
    }
    QCOMPARE(copy->entries.size(), std::size_t(40000));
    for (int i : {0, 1, 96, 97, 12345, 39999}) {
        const QByteArray expected = QStringLiteral("folder%1/%2-%3.txt")
                                        .arg(i % 500, 3, 10, QChar(u'0'))
                                        .arg(QString(i % 97, u'n'))
                                        .arg(i, 6, 10, QChar(u'0'))
                                        .toLatin1();
        QCOMPARE(copy->entries[std::size_t(i)].rawName, expected);
        QCOMPARE(copy->entries[std::size_t(i)].uncompressedSize,
                 std::uint64_t(QByteArray::number(i).size()));
    }
}

void TestCentralDirectory::byteSplitMatchesNameSplit_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"a/b/c.txt", "a\\b\\c", "/abs", "\\abs", "C:x", "c:/x", "1:x", "a/../b", "../x", "a/..",
          "a/../../x", "./a/./b/", "a//b", "", ".", "a/b/../../c/d", "..a/b..", "x/.../y"})
        QTest::newRow(name) << QString::fromLatin1(name);
    QTest::newRow("non-ASCII") << QString::fromUtf8("d\xc3\xa9j\xc3\xa0/../\xe2\x82\xac/f");
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
}

void TestCentralDirectory::byteSplitMatchesNameSplit()
{
    QFETCH(QString, name);
    QStringList parts;
    const NameCheck byName = splitEntryName(name, &parts);
    QByteArray path;
    const NameCheck byBytes = splitEntryPath(name.toUtf8(), &path);
    QCOMPARE(int(byBytes), int(byName));
    if (byName == NameCheck::Inside)
        QCOMPARE(QString::fromUtf8(path), parts.join(u'/'));
}

QTEST_GUILESS_MAIN(TestCentralDirectory)
#include "tst_centraldirectory.moc"

#include "EngineFixtures.h"

#include "engine/CentralDirectory.h"
#include "engine/EntryTable.h"
#include "engine/ListingText.h"
#include "engine/NameCodePage.h"
#include "engine/SizeArithmetic.h"
#include "engine/SplitVolumes.h"
#include "engine/UnzipControl.h"
#include "engine/ZipMethod.h"
#include "tests/support/ArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Unzip;
using EngineFixtures::python;

namespace {

// What the property path tells of every entry, one line each, in a control of its own.
QStringList propertyRows(const QString &archive)
{
    UnzipControl control;
    control.set(ArchivePath, archive);
    control.set(Action, Count);
    if (control.get(ResultCode).toInt() != 0)
        return {QStringLiteral("count failed")};
    QStringList rows;
    const qint64 n = control.get(EntryCount).toLongLong();
    for (qint64 i = 0; i < n; ++i) {
        control.set(Action, NextEntry);
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(control.get(StoredName).toString())
                    .arg(control.get(UncompressedSize).toLongLong())
                    .arg(control.get(CompressedSize).toLongLong())
                    .arg(control.get(Method).toLongLong())
                    .arg(control.get(DateTime).toString())
                    .arg(control.get(EntryCrc).toLongLong())
                    .arg(control.get(Encrypted).toLongLong());
    }
    return rows;
}

// The same from the whole directory, as extraction reads it and matches names.
QStringList directoryRows(const QString &archive)
{
    int code = 0;
    const auto volumes = VolumeSet::open(archive, &code);
    int error = 0;
    const auto directory = volumes ? readCentralDirectory(*volumes, &error) : std::nullopt;
    if (!directory)
        return {QStringLiteral("read failed")};
    QStringList rows;
    for (const CdEntry &e : directory->entries) {
        const bool aes = e.method == ZipMethod::WinZipAes && e.aesStrength;
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(storedNameText(e))
                    .arg(clampedSize(e.uncompressedSize))
                    .arg(clampedSize(e.compressedSize))
                    .arg(aes ? e.aesMethod : e.method)
                    .arg(dosDateTimeText(e.dosDate, e.dosTime))
                    .arg(e.crc)
                    .arg(e.encrypted() ? 1 : 0);
    }
    return rows;
}

QStringList tableRows(const EntryTable &table)
{
    QStringList rows;
    for (qsizetype i = 0; i < table.size(); ++i)
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(table.storedName(i).toString())
                    .arg(table.uncompressedSize(i))
                    .arg(table.compressedSize(i))
                    .arg(table.method(i))
                    .arg(table.dateTimeText(i))
                    .arg(table.crc(i))
                    .arg(table.encrypted(i) ? 1 : 0);
    return rows;
}

qint64 sizesAddedUp(const EntryTable &table)
{
    qint64 total = 0;
    for (qsizetype i = 0; i < table.size(); ++i)
        total += table.uncompressedSize(i);
    return total;
}

// Names in several encodings; with a Unicode-path field the code page 437 name is the
// fallback that field replaces.
const char mixedNames[] = R"(
import sys, zipfile, zlib, struct
class Raw(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        if self.filename.startswith('cp437'):
            return self.filename.encode('cp437'), self.flag_bits & ~0x800
        if self.filename.startswith('bad'):
            return b'bad utf-8 \xff\xc3.txt', self.flag_bits | 0x800
        return super()._encodeFilenameFlags()
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('plain/ascii.txt', b'abc' * 100)
    z.writestr('Grüße/naïve.txt', b'x')
    z.writestr(Raw('cp437 Übersicht.txt', (2001, 2, 3, 4, 5, 6)), b'')
    up = Raw('cp437 ?.txt')
    real = 'Ünï – path.txt'.encode('utf-8')
    up.extra = struct.pack('<HHBI', 0x7075, 5 + len(real), 1,
                           zlib.crc32('cp437 ?.txt'.encode('cp437'))) + real
    z.writestr(up, b'unicode path')
    z.writestr(Raw('bad'), b'')
)";

} // namespace

class TestEntryTable : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithDirectory_data();
    void agreesWithDirectory();
    void followsCodePageChange();
    void extractionReadsTheArchiveAsItIsNow();
};

void TestEntryTable::agreesWithDirectory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("entries");
    QTest::newRow("zip") << "zip" << 0 << 5;
    QTest::newRow("zip64 by zip") << "zip64" << 0 << 5;
    QTest::newRow("split set by zip") << "split" << 0 << 5;
    QTest::newRow("python, mixed names") << "names" << 0 << 5;
    QTest::newRow("python, code page 866") << "cp866" << 866 << 2;
    QTest::newRow("mixed names under 1252") << "names" << 1252 << 5;
    QTest::newRow("7zz AES") << "aes" << 0 << 2;
    QTest::newRow("empty entries") << "empty" << 0 << 2;
    QTest::newRow("no entries") << "none" << 0 << 0;
}

// The table action 1 reads holds what the whole directory says of each entry, and action 2
// fills the properties with the same.
void TestEntryTable::agreesWithDirectory()
{
    QFETCH(QString, kind);
    QFETCH(int, codePage);
    QFETCH(int, entries);
    const auto automatic = qScopeGuard([] { NameCodePage::set(NameCodePage::Automatic); });
    QTemporaryDir work;
    const QString src = work.filePath(QStringLiteral("src"));
    QString archive = work.filePath(QStringLiteral("a.zip"));
    const QList<QPair<QString, QByteArray>> files{
        {"docs/nums.txt", QByteArray(70000, 'n')},
        {"noise.bin", ArchiveBuilder::randomBytes(100000, 5)},
        {"empty.txt", {}},
        {"with space.txt", "x"}};
    namespace AB = ArchiveBuilder;
    if (kind == u"zip" || kind == u"zip64" || kind == u"split") {
        QVERIFY(AB::writeFiles(src, files));
        QStringList arguments{"-q", "-r"};
        if (kind == u"zip64")
            arguments << "-fz";
        if (kind == u"split")
            arguments << "-s"
                      << "64k";
        QCOMPARE(AB::zip(arguments << archive << ".", src).exitCode, 0);
    } else if (kind == u"names") {
        QVERIFY(python(QString::fromUtf8(mixedNames), {archive}));
    } else if (kind == u"cp866") {
        QVERIFY(AB::codePageArchive(
            archive, QStringLiteral("cp866"),
            {QStringLiteral("Документы/Отчёт.txt"), QStringLiteral("Привет.txt")}));
    } else if (kind == u"aes") {
        if (!AB::toolAvailable(QStringLiteral("7zz")))
            QSKIP("7zz missing");
        QVERIFY(AB::writeFiles(src, files.mid(0, 2)));
        QCOMPARE(AB::sevenZip({"a", "-tzip", "-mem=AES256", "-psecret", archive, "docs/nums.txt",
                               "noise.bin"},
                              src)
                     .exitCode,
                 0);
    } else if (kind == u"empty") {
        QVERIFY(python(QStringLiteral("import sys, zipfile\n"
                                      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                      "    z.writestr('folder/', b'')\n"
                                      "    z.writestr('folder/empty', b'')\n"),
                       {archive}));
    } else {
        QVERIFY(python(QStringLiteral("import sys, zipfile\n"
                                      "zipfile.ZipFile(sys.argv[1], 'w').close()\n"),
                       {archive}));
    }
    NameCodePage::set(codePage);

    const QStringList expected = directoryRows(archive);
    QCOMPARE(expected.size(), entries);
    QCOMPARE(propertyRows(archive), expected);
    UnzipControl control;
    control.set(ArchivePath, archive);
    control.set(Action, Count);
    QCOMPARE(control.get(ResultCode).toInt(), 0);
    const auto table = control.entryTable();
    QVERIFY(table);
    QCOMPARE(tableRows(*table), expected);
    QCOMPARE(table->uncompressedTotal(), sizesAddedUp(*table));
}

// A table asked for after the name code page changed has the names that page gives.
void TestEntryTable::followsCodePageChange()
{
    const auto automatic = qScopeGuard([] { NameCodePage::set(NameCodePage::Automatic); });
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("old.zip"));
    QVERIFY(ArchiveBuilder::codePageArchive(archive, QStringLiteral("cp866"),
                                            {QStringLiteral("Привет.txt")}));
    UnzipControl control;
    control.set(ArchivePath, archive);
    control.set(Action, Count);
    QCOMPARE(control.get(ResultCode).toInt(), 0);
    QCOMPARE(control.entryTable()->storedName(0), QStringLiteral("Åα¿óÑΓ.txt"));
    NameCodePage::set(866);
    QCOMPARE(control.entryTable()->storedName(0), QStringLiteral("Привет.txt"));
    control.set(Action, NextEntry);
    QCOMPARE(control.get(StoredName).toString(), QStringLiteral("Привет.txt"));
}

// The listing keeps only its table; an extraction after the archive was replaced takes the
// entries the file holds now, all of them.
void TestEntryTable::extractionReadsTheArchiveAsItIsNow()
{
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("a.zip"));
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                          "    for name in sys.argv[2:]:\n"
                                          "        z.writestr(name, name)\n");
    QVERIFY(python(script, {archive, "one.txt", "two.txt"}));
    UnzipControl control;
    control.set(ArchivePath, archive);
    control.set(Action, Count);
    QCOMPARE(control.entryTable()->size(), 2);

    const QString replacement = work.filePath(QStringLiteral("b.zip"));
    QVERIFY(python(script, {replacement, "one.txt", "two.txt", "three.txt"}));
    QVERIFY(QFile::remove(archive) && QFile::rename(replacement, archive));
    const QString out = work.filePath(QStringLiteral("out"));
    control.set(Destination, out);
    control.set(EntrySpec, QStringLiteral("*.*"));
    control.set(AllSelected, true);
    control.set(Action, Extract);
    QCOMPARE(control.get(ResultCode).toInt(), 0);
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
             (QStringList{"one.txt", "three.txt", "two.txt"}));
    QCOMPARE(control.entryTable()->size(), 3);
}

QTEST_GUILESS_MAIN(TestEntryTable)
#include "tst_entrytable.moc"

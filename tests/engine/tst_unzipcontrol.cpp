#include "EngineFixtures.h"

#include "engine/EntryPattern.h"
#include "engine/NameCodePage.h"
#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/NonRegularFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <cstring>

using namespace Unzip;
using EngineFixtures::python;

namespace {

int resultOf(const UnzipControl &control)
{
    return int(control.get(ResultCode).toLongLong());
}

int run(UnzipControl &control, ActionCode code)
{
    control.set(Action, code);
    return resultOf(control);
}

// One line per entry: size, packed, method, date and time, name.
QStringList listWithControl(UnzipControl &control, const QString &archive)
{
    control.set(ArchivePath, archive);
    if (run(control, Count) != 0)
        return {QStringLiteral("count failed: %1").arg(resultOf(control))};
    QStringList rows;
    const qint64 n = control.get(EntryCount).toLongLong();
    for (qint64 i = 0; i < n; ++i) {
        if (run(control, NextEntry) != 0)
            return rows << QStringLiteral("entry failed: %1").arg(resultOf(control));
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(control.get(UncompressedSize).toLongLong())
                    .arg(control.get(CompressedSize).toLongLong())
                    .arg(control.get(Method).toLongLong())
                    .arg(control.get(DateTime).toString(), control.get(StoredName).toString());
    }
    return rows;
}

int methodNumber(const QString &zipinfoMethod)
{
    if (zipinfoMethod == u"stor")
        return 0;
    if (zipinfoMethod.startsWith(u"def"))
        return 8;
    if (zipinfoMethod == u"bzp2")
        return 12;
    if (zipinfoMethod.startsWith(u'u'))
        return zipinfoMethod.mid(1).toInt();
    return -1;
}

// The same lines from zipinfo's long listing with sortable times.
QStringList listWithZipinfo(const QString &archive)
{
    const auto result = ArchiveBuilder::run(QStringLiteral("zipinfo"),
                                            {QStringLiteral("-l"), QStringLiteral("-T"), archive});
    static const QRegularExpression line(QStringLiteral(
        R"(^\S{10}\s+\S+\s+\S+\s+(\d+)\s+\S+\s+(\d+)\s+(\S+)\s+(\d{4})(\d\d)(\d\d)\.(\d\d)(\d\d)\d\d (.*)$)"));
    QStringList rows;
    for (const QString &text : QString::fromUtf8(result.output).split(u'\n')) {
        const auto m = line.match(text);
        if (!m.hasMatch())
            continue;
        rows << QStringLiteral("%1 %2 %3 %4/%5/%6  %7:%8 %9")
                    .arg(m.captured(1), m.captured(2))
                    .arg(methodNumber(m.captured(3)))
                    .arg(m.captured(5), m.captured(6), m.captured(4).mid(2), m.captured(7),
                         m.captured(8), m.captured(9));
    }
    return rows;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Three small entries in a known order, made by Python so nothing else is added.
const char threeEntries[] = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name in ('a.txt', 'b.log', 'docs/c.txt'):
        z.writestr(zipfile.ZipInfo(name, (2019, 5, 6, 7, 8, 10)), ('new ' + name) * 50)
)";

} // namespace

class TestUnzipControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void propertiesAreKept_data();
    void propertiesAreKept();
    void unknownActionChangesNothing();

    void listingMatchesZipinfo_data();
    void listingMatchesZipinfo();
    void namesDecodedByFlag();
    void namesInChosenCodePage_data();
    void namesInChosenCodePage();
    void comment_data();
    void comment();
    void zip64CountsWhole();
    void hostileSizes_data();
    void hostileSizes();
    void lookUp_data();
    void lookUp();
    void nextEntryPastTheEnd();
    void archiveChangeReopens();
    void openErrors_data();
    void openErrors();
    void writeFailureNamesTheFile_data();
    void writeFailureNamesTheFile();

    void patternMatching_data();
    void patternMatching();
    void extractSelection_data();
    void extractSelection();
    void specLetterCase_data();
    void specLetterCase();
    void testMode_data();
    void testMode();
    void overwriteReply_data();
    void overwriteReply();
    void progressOnControlThreadInOrder();
    void cancelFromHandler();
    void storesFromHandlerDuringRun();

private:
    QTemporaryDir tmp;
    QString three; // archive of threeEntries
    QString path(const QString &name) const { return tmp.filePath(name); }
};

void TestUnzipControl::initTestCase()
{
    QVERIFY(tmp.isValid());
    three = path(QStringLiteral("three.zip"));
    QVERIFY(python(QString::fromLatin1(threeEntries), {three}));
}

void TestUnzipControl::propertiesAreKept_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    auto row = [](int number, const QVariant &stored, const QVariant &expected) {
        QTest::addRow("%d %s", number, qPrintable(stored.toString()))
            << number << stored << expected;
    };
    for (int text : {1, 2, 4, 17, 21, 31, 32, 42})
        row(text, QStringLiteral("C:/some path/x"), QStringLiteral("C:/some path/x"));
    for (int flag : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 22, 35}) {
        row(flag, true, true);
        row(flag, 0, false);
    }
    // Counts, sizes and indices beyond 16 and 32 bits.
    for (int number : {3, 16, 23, 24, 25, 26, 27, 28, 29, 30, 33, 45, 46, 47, 49, 50})
        row(number, Q_INT64_C(5000000123), Q_INT64_C(5000000123));
    row(3, -1, -1);
    row(3, QStringLiteral("100000"), 100000);
}

void TestUnzipControl::propertiesAreKept()
{
    QFETCH(int, number);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    UnzipControl control;
    control.set(Property(number), stored);
    const QVariant read = control.get(Property(number));
    QCOMPARE(read.typeId(),
             expected.typeId() == QMetaType::Int ? int(QMetaType::LongLong) : expected.typeId());
    QCOMPARE(read.toString(), expected.toString());
}

void TestUnzipControl::unknownActionChangesNothing()
{
    UnzipControl control;
    control.set(ArchivePath, three);
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(run(control, NextEntry), 0);
    control.set(Destination, QStringLiteral("/nowhere"));

    QList<QVariant> before;
    for (int n = 0; n <= 50; ++n)
        before << control.get(Property(n));
    control.set(Action, 99);
    QCOMPARE(resultOf(control), int(UnzipCode::CommandSyntax));
    for (int n = 0; n <= 50; ++n) {
        if (n != ResultCode)
            QCOMPARE(control.get(Property(n)), before[n]);
    }
    // The position in the listing did not move either.
    QCOMPARE(run(control, NextEntry), 0);
    QCOMPARE(control.get(StoredName).toString(), QStringLiteral("b.log"));
}

void TestUnzipControl::listingMatchesZipinfo_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("zip") << "zip" << QStringList{"-q", "-r", "-X", "ARCHIVE", "."};
    QTest::newRow("7zz") << "7zz" << QStringList{"a", "-tzip", "ARCHIVE", "."};
    QTest::newRow("bsdtar") << "bsdtar" << QStringList{"--format", "zip", "-cf", "ARCHIVE", "."};
}

void TestUnzipControl::listingMatchesZipinfo()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    if (!ArchiveBuilder::toolAvailable(program))
        QSKIP("peer tool missing");

    QTemporaryDir work;
    const QString src = work.filePath(QStringLiteral("src"));
    QByteArray text;
    for (int i = 0; i < 4000; ++i)
        text += QByteArray::number(i) + '\n';
    QByteArray noise(3000, Qt::Uninitialized);
    quint32 seed = 7;
    for (char &c : noise)
        c = char((seed = seed * 1103515245u + 12345u) >> 24);
    QVERIFY(ArchiveBuilder::writeFiles(src, {{"docs/nums.txt", text},
                                             {"noise.bin", noise},
                                             {"empty.txt", {}},
                                             {"with space.txt", "x"}}));
    // Even seconds: the directory's two-second times then agree with the file system's.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 8));
    for (const char *name :
         {"docs/nums.txt", "noise.bin", "empty.txt", "with space.txt", "docs", ""})
        QVERIFY(EngineFixtures::setTime(QDir(src).filePath(name), when));

    const QString archive = work.filePath(QStringLiteral("peer.zip"));
    arguments.replaceInStrings(QStringLiteral("ARCHIVE"), archive);
    const auto made = ArchiveBuilder::run(program, arguments, src);
    QVERIFY2(made.exitCode == 0, made.output.constData());

    const QStringList expected = listWithZipinfo(archive);
    QVERIFY(expected.size() >= 5);
    UnzipControl control;
    QCOMPARE(listWithControl(control, archive), expected);
}

void TestUnzipControl::namesDecodedByFlag()
{
    // Python flags non-ASCII names as UTF-8; the code page 437 name is patched in unflagged.
    const QString archive = path(QStringLiteral("names.zip"));
    QVERIFY(python(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('Grüße/naïve.txt', b'1')
    z.writestr('PLACEHOLDERXYZ.txt', b'2')
    z.writestr('Docs/Read Me.TXT', b'3')
data = open(sys.argv[1], 'rb').read()
data = data.replace(b'PLACEHOLDERXYZ', 'Übersicht_café'.encode('cp437'))
open(sys.argv[1], 'wb').write(data)
)"),
                   {archive}));
    UnzipControl control;
    QStringList names;
    for (const QString &row : listWithControl(control, archive))
        names << row.section(u' ', 6); // after the date's two blanks
    QCOMPARE(names,
             (QStringList{QStringLiteral("Grüße/naïve.txt"), QStringLiteral("Übersicht_café.txt"),
                          QStringLiteral("Docs/Read Me.TXT")}));
}

void TestUnzipControl::namesInChosenCodePage_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("shown");

    const QStringList russian{QStringLiteral("Документы/Отчёт.txt"), QStringLiteral("Привет.txt")};
    // 表 and ソ end in byte 0x5C, the backslash, in code page 932.
    const QStringList japanese{QStringLiteral("資料/表示.txt"), QStringLiteral("ソフト.txt"),
                               QStringLiteral("資料/ソ")};
    QTest::newRow("866 chosen") << "cp866" << 866 << russian << russian;
    QTest::newRow("932 chosen") << "cp932" << 932 << japanese << japanese;
    QTest::newRow("1251 chosen") << "cp1251" << 1251 << russian << russian;
    // Automatic reads bytes that are not UTF-8 as code page 437, as it always has.
    QTest::newRow("866 under Automatic")
        << "cp866" << NameCodePage::Automatic << russian
        << QStringList{QStringLiteral("ä«¬π¼Ñ¡Γδ/ÄΓτ±Γ.txt"), QStringLiteral("Åα¿óÑΓ.txt")};
    // A flagged name is UTF-8 whatever the choice.
    QTest::newRow("UTF-8 flagged under 866") << "utf-8" << 866 << russian << russian;
}

// Names stored in an old code page, without the UTF-8 flag, list and extract under the name
// the chosen code page gives them.
void TestUnzipControl::namesInChosenCodePage()
{
    QFETCH(QString, encoding);
    QFETCH(int, codePage);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);
    const auto automatic = qScopeGuard([] { NameCodePage::set(NameCodePage::Automatic); });
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("old.zip"));
    QStringList arguments{archive, encoding};
    for (const QString &name : stored)
        arguments << QString::fromLatin1(name.toUtf8().toHex());
    // Each name's bytes in `encoding`, flagged only when that is UTF-8; its text is the name.
    QVERIFY(python(QStringLiteral(R"(
import sys, zipfile
class Raw(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        utf8 = sys.argv[2] == 'utf-8'
        flags = self.flag_bits | 0x800 if utf8 else self.flag_bits & ~0x800
        return self.filename.encode(sys.argv[2]), flags
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name in sys.argv[3:]:
        text = bytes.fromhex(name).decode('utf-8')
        z.writestr(Raw(text), text.encode('utf-8'))
)"),
                   arguments));
    NameCodePage::set(codePage);
    UnzipControl control;
    QStringList names;
    for (const QString &row : listWithControl(control, archive))
        names << row.section(u' ', 6);
    QCOMPARE(names, shown);

    const QString out = work.filePath(QStringLiteral("out"));
    control.set(Destination, out);
    control.set(EntrySpec, QStringLiteral("*.*"));
    control.set(AllSelected, true);
    QCOMPARE(run(control, Extract), 0);
    QStringList sortedShown = shown;
    sortedShown.sort();
    QCOMPARE(filesUnder(out), sortedShown);
    for (qsizetype i = 0; i < shown.size(); ++i)
        QCOMPARE(ArchiveBuilder::readFile(out + u'/' + shown[i]), stored[i].toUtf8());
}

void TestUnzipControl::comment_data()
{
    QTest::addColumn<QString>("bytes"); // Python bytes literal
    QTest::addColumn<QString>("expected");
    QTest::newRow("utf-8") << "'Notes: Grüße'.encode('utf-8')" << QStringLiteral("Notes: Grüße");
    QTest::newRow("code page 437") << "'Übersicht'.encode('cp437')" << QStringLiteral("Übersicht");
    QTest::newRow("none") << "b''" << QString();
}

void TestUnzipControl::comment()
{
    QFETCH(QString, bytes);
    QFETCH(QString, expected);
    const QString archive = path(QStringLiteral("comment.zip"));
    QVERIFY(python(QStringLiteral("import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    z.writestr('a', b'a')\n"
                                  "    z.comment = %1\n")
                       .arg(bytes),
                   {archive}));
    UnzipControl control;
    control.set(Comment, QStringLiteral("stale"));
    control.set(ArchivePath, archive);
    QCOMPARE(run(control, CommentPrepare), 0);
    QCOMPARE(run(control, CommentRead), 0);
    QCOMPARE(control.get(Comment).toString(), expected);
}

void TestUnzipControl::zip64CountsWhole()
{
    const QString archive = path(QStringLiteral("many.zip"));
    QVERIFY(python(QStringLiteral("import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    for i in range(70000):\n"
                                  "        z.writestr('n/%05d' % i, b'')\n"),
                   {archive}));
    UnzipControl control;
    control.set(ArchivePath, archive);
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(control.get(EntryCount).toLongLong(), 70000);
    for (int i = 0; i < 70000; ++i) {
        QCOMPARE(run(control, NextEntry), 0);
        const QString name = control.get(StoredName).toString();
        if (name != QStringLiteral("n/%1").arg(i, 5, 10, QChar(u'0')))
            QFAIL(qPrintable(QStringLiteral("entry %1 is %2").arg(i).arg(name)));
    }
}

void TestUnzipControl::hostileSizes_data()
{
    QTest::addColumn<quint64>("declared");
    QTest::addColumn<bool>("test");
    const struct
    {
        const char *name;
        quint64 size;
    } sizes[] = {{"2^64 - 2 (the total wraps to 0)", ~quint64(0) - 1},
                 {"2^64 - 1", ~quint64(0)},
                 {"2^63", quint64(1) << 63},
                 {"2^64 / 100 + 1", ~quint64(0) / 100 + 1}};
    for (const auto &s : sizes) {
        QTest::newRow(qPrintable(QStringLiteral("%1, test").arg(s.name))) << s.size << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, extract").arg(s.name))) << s.size << false;
    }
}

// A 128-byte archive whose one empty entry declares a size near 2^64: listed as the largest
// size the property holds, and refused with a code, whatever the run's progress arithmetic.
void TestUnzipControl::hostileSizes()
{
    QFETCH(quint64, declared);
    QFETCH(bool, test);
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("large.zip"));
    {
        QFile f(archive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(ArchiveBuilder::declaredSizeArchive({"large.bin"}, declared)), 128);
    }
    UnzipControl control;
    QList<int> percents;
    connect(&control, &UnzipControl::progress, this,
            [&](int, qint32 percent, int) { percents << percent; });
    connect(&control, &UnzipControl::itemProgress, this,
            [&](int, qint32 percent, int) { percents << percent; });
    // No disk has room for such a size: going on past the question reaches the run's arithmetic.
    connect(&control, &UnzipControl::callback, this, [](Unzip::Callback &event) {
        if (event.code == Unzip::CallbackCode::NoSpace)
            event.reply = 1;
    });
    const QString out = work.filePath(QStringLiteral("out"));
    control.set(ArchivePath, archive);
    control.set(Destination, out);
    control.set(TestMode, test);
    control.set(EntrySpec, QStringLiteral("*.*"));
    control.set(AllSelected, true);
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(run(control, Extract), int(UnzipCode::BadCrc));
    QVERIFY(!percents.isEmpty());
    for (int percent : percents)
        QVERIFY2(percent >= 0 && percent <= 100, qPrintable(QString::number(percent)));
    QCOMPARE(filesUnder(out), QStringList());

    QCOMPARE(run(control, NextEntry), 0);
    QCOMPARE(control.get(UncompressedSize).toLongLong(),
             qint64(std::min<quint64>(declared, quint64(INT64_MAX))));
}

void TestUnzipControl::lookUp_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 0 << 0 << 0 << "a.txt";
    QTest::newRow("last, in a folder") << 2 << 0 << 2 << "docs/c.txt";
    QTest::newRow("none") << -1 << int(UnzipCode::IndexOutOfBounds) << -1 << "";
    QTest::newRow("past the end") << 3 << int(UnzipCode::IndexOutOfBounds) << -1 << "";
}

void TestUnzipControl::lookUp()
{
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, found);
    QFETCH(QString, name);
    UnzipControl control;
    control.set(ArchivePath, three);
    QCOMPARE(run(control, Count), 0);
    control.set(StoredName, QStringLiteral("stale"));
    control.set(EntryIndex, index);
    QCOMPARE(run(control, LookUp), code);
    QCOMPARE(control.get(FoundIndex).toLongLong(), found);
    QCOMPARE(control.get(StoredName).toString(), name);
}

void TestUnzipControl::nextEntryPastTheEnd()
{
    UnzipControl control;
    QCOMPARE(listWithControl(control, three).size(), 3);
    QCOMPARE(run(control, NextEntry), int(UnzipCode::IndexOutOfBounds));
    QCOMPARE(control.get(StoredName).toString(), QString());
}

void TestUnzipControl::archiveChangeReopens()
{
    const QString other = path(QStringLiteral("other.zip"));
    QVERIFY(python(QStringLiteral("import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    z.writestr('only.txt', b'x')\n"),
                   {other}));
    UnzipControl control;
    control.set(ArchivePath, three);
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(run(control, NextEntry), 0);

    // A new archive path, without a count: the next entry is the new archive's first.
    control.set(ArchivePath, other);
    QCOMPARE(run(control, NextEntry), 0);
    QCOMPARE(control.get(StoredName).toString(), QStringLiteral("only.txt"));

    // The same path counted again after the file changed shows the new contents.
    const QString copy = path(QStringLiteral("changing.zip"));
    QVERIFY(QFile::copy(three, copy));
    control.set(ArchivePath, copy);
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(control.get(EntryCount).toLongLong(), 3);
    QVERIFY(QFile::remove(copy) && QFile::copy(other, copy));
    control.set(ArchivePath, copy);
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(control.get(EntryCount).toLongLong(), 1);
}

void TestUnzipControl::openErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    // lastFailure's, for the archive's path; "-": no detail; "not regular": no file to read
    QTest::addColumn<QString>("reason");
    const auto system = [](int err) { return QString::fromLocal8Bit(strerror(err)); };
    QTest::newRow("missing") << "missing" << int(UnzipCode::FileNotFound) << system(ENOENT);
    QTest::newRow("empty path") << "empty path" << int(UnzipCode::FileNotFound) << "-";
    QTest::newRow("text file") << "text" << int(UnzipCode::OpenArchiveFailed)
                               << "Not a zip archive";
    QTest::newRow("empty file") << "empty" << int(UnzipCode::OpenArchiveFailed)
                                << "Not a zip archive";
    // Refused without a read: a pipe nobody writes to would wait, /dev/zero never ends.
    for (const QString &thing : NonRegularFiles::kinds())
        QTest::newRow(qPrintable(thing))
            << thing << int(UnzipCode::OpenArchiveFailed) << QStringLiteral("not regular");
    QTest::newRow("cut in half") << "truncated" << int(UnzipCode::UnexpectedEnd) << "";
    QTest::newRow("damaged directory")
        << "damaged" << int(UnzipCode::StructureInvalid) << "Not a zip archive";
}

void TestUnzipControl::openErrors()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QTemporaryDir work;
    QString archive = work.filePath(QStringLiteral("x.zip"));
    if (kind == u"empty path") {
        archive.clear();
    } else if (kind == u"text") {
        QVERIFY(ArchiveBuilder::writeFile(work.path(), "x.zip", QByteArray(500, 'z')));
    } else if (kind == u"empty") {
        QVERIFY(ArchiveBuilder::writeFile(work.path(), "x.zip", {}));
    } else if (NonRegularFiles::kinds().contains(kind)) {
        archive = NonRegularFiles::make(work.path(), kind);
        QVERIFY(!archive.isEmpty());
    } else if (kind != u"missing") {
        QVERIFY(QFile::copy(three, archive));
        const QByteArray bytes = ArchiveBuilder::readFile(archive);
        if (kind == u"truncated")
            QVERIFY(EngineFixtures::truncateTo(archive, bytes.size() / 2));
        else
            QVERIFY(EngineFixtures::flipByte(archive, bytes.indexOf("PK\x01\x02") + 2));
    }
    QFETCH(QString, reason);
    UnzipControl control;
    control.set(ArchivePath, archive);
    QCOMPARE(run(control, Count), code);
    QCOMPARE(control.get(EntryCount).toLongLong(), 0);
    const auto detail = [&] {
        const FailureDetail failure = control.lastFailure();
        if (failure.isEmpty())
            return QStringLiteral("-");
        return failure.path + " | " +
               (failure.notRegularFile ? QStringLiteral("not regular") : failure.reason);
    };
    const QString expected = reason == "-" ? reason : archive + " | " + reason;
    QCOMPARE(detail(), expected);
    // The other actions on the same archive answer the same.
    QCOMPARE(run(control, NextEntry), code);
    QCOMPARE(run(control, Extract), code);
    QCOMPARE(detail(), expected);
    // A success forgets the failure.
    control.set(ArchivePath, three);
    QCOMPARE(run(control, Count), 0);
    QVERIFY(control.lastFailure().isEmpty());
}

void TestUnzipControl::writeFailureNamesTheFile_data()
{
    QTest::addColumn<QString>("blocked"); // what stands in the way, under the work folder
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("path"); // lastFailure's
    QTest::addColumn<int>("err");
    QTest::newRow("destination below a file") << "file"
                                              << "file/out"
                                              << "file/out" << ENOTDIR;
    QTest::newRow("entry's folder is a file") << "out/docs"
                                              << "out"
                                              << "out/docs/c.txt" << ENOTDIR;
    QTest::newRow("folder where a file goes") << "out/b.log/"
                                              << "out"
                                              << "out/b.log" << EISDIR;
}

// A file that cannot be written: code 28, and the control names it with the system's reason.
void TestUnzipControl::writeFailureNamesTheFile()
{
    QFETCH(QString, blocked);
    QFETCH(QString, destination);
    QFETCH(QString, path);
    QFETCH(int, err);
    QTemporaryDir work;
    if (blocked.endsWith('/'))
        QVERIFY(QDir().mkpath(work.filePath(blocked + "inside")));
    else
        QVERIFY(ArchiveBuilder::writeFile(work.path(), blocked, "in the way"));
    UnzipControl control;
    control.set(ArchivePath, three);
    control.set(Destination, work.filePath(destination));
    control.set(EntrySpec, "*.*");
    control.set(AllSelected, true);
    control.set(Action, Extract);
    QCOMPARE(resultOf(control), int(UnzipCode::CreateOutputFailed));
    const FailureDetail failure = control.lastFailure();
    QCOMPARE(failure.path, work.filePath(path));
    QCOMPARE(failure.reason, QString::fromLocal8Bit(strerror(err)));
}

void TestUnzipControl::patternMatching_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("all") << "*.*"
                         << "docs/no_dot" << true;
    QTest::newRow("empty is all") << ""
                                  << "x" << true;
    QTest::newRow("star crosses folders") << "*.txt"
                                          << "docs/a.txt" << true;
    QTest::newRow("whole name") << "a.txt"
                                << "docs/a.txt" << false;
    QTest::newRow("question mark is one") << "?.txt"
                                          << "ab.txt" << false;
    QTest::newRow("question mark") << "docs/?.TXT"
                                   << "docs/a.txt" << true;
    QTest::newRow("backslash as slash") << "docs\\*"
                                        << "docs/a.txt" << true;
    QTest::newRow("star needs the rest") << "*.log"
                                         << "a.log.txt" << false;
    QTest::newRow("back-tracking") << "*a*b"
                                   << "xaxxab" << true;
}

void TestUnzipControl::patternMatching()
{
    QFETCH(QString, spec);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(entryMatches(spec, name), matches);
}

void TestUnzipControl::extractSelection_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("byIndex");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("*.*") << "*.*" << false << -1 << 0
                         << QStringList{"a.txt", "b.log", "docs/c.txt"};
    QTest::newRow("*.txt") << "*.txt" << false << -1 << 0 << QStringList{"a.txt", "docs/c.txt"};
    QTest::newRow("?.LOG") << "?.LOG" << false << -1 << 0 << QStringList{"b.log"};
    QTest::newRow("no match") << "x*" << false << -1 << int(UnzipCode::NoFiles) << QStringList{};
    QTest::newRow("by index") << "*.*" << true << 1 << 0 << QStringList{"b.log"};
    QTest::newRow("index past the end")
        << "*.*" << true << 3 << int(UnzipCode::IndexOutOfBounds) << QStringList{};
}

void TestUnzipControl::extractSelection()
{
    QFETCH(QString, spec);
    QFETCH(bool, byIndex);
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(QStringList, written);
    QTemporaryDir out;
    UnzipControl control;
    control.set(ArchivePath, three);
    control.set(Destination, out.path());
    QCOMPARE(run(control, Count), 0);
    control.set(EntrySpec, spec);
    control.set(AllSelected, !byIndex);
    control.set(CurrentOnly, byIndex);
    control.set(EntryIndex, index);
    QCOMPARE(run(control, Extract), code);
    QCOMPARE(filesUnder(out.path()), written);
    for (const QString &name : written)
        QCOMPARE(ArchiveBuilder::readFile(out.filePath(name)),
                 ("new " + name.toUtf8()).repeated(50));
}

void TestUnzipControl::specLetterCase_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("exact, upper") << "README.txt" << QStringList{"README.txt"};
    QTest::newRow("exact, lower") << "readme.txt" << QStringList{"readme.txt"};
    QTest::newRow("no exact name: case-blind")
        << "ReadMe.TXT" << QStringList{"README.txt", "readme.txt"};
    QTest::newRow("pattern: case-blind") << "readme.*" << QStringList{"README.txt", "readme.txt"};
}

// Entries that differ in letter case alone: a plain name takes its own entry only.
void TestUnzipControl::specLetterCase()
{
    QFETCH(QString, spec);
    QFETCH(QStringList, written);
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("twins.zip"));
    QVERIFY(python(QStringLiteral("import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    z.writestr('README.txt', b'upper')\n"
                                  "    z.writestr('readme.txt', b'lower')\n"),
                   {archive}));
    const QString out = work.filePath(QStringLiteral("out"));
    UnzipControl control;
    control.set(ArchivePath, archive);
    control.set(Destination, out);
    control.set(EntrySpec, spec);
    control.set(AllSelected, true);
    QCOMPARE(run(control, Extract), 0);
    QCOMPARE(filesUnder(out), written);
    for (const QString &name : written)
        QCOMPARE(ArchiveBuilder::readFile(out + u'/' + name),
                 name == u"README.txt" ? QByteArray("upper") : QByteArray("lower"));
}

void TestUnzipControl::testMode_data()
{
    QTest::addColumn<bool>("flip");
    QTest::addColumn<int>("code");
    QTest::newRow("intact") << false << 0;
    QTest::newRow("flipped byte") << true << int(UnzipCode::BadCrc);
}

void TestUnzipControl::testMode()
{
    QFETCH(bool, flip);
    QFETCH(int, code);
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("t.zip"));
    QVERIFY(python(QStringLiteral("import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    z.writestr('s.txt', b'stored text to check ' * 40)\n"),
                   {archive}));
    if (flip)
        QVERIFY(EngineFixtures::flipByte(
            archive, ArchiveBuilder::readFile(archive).indexOf("to check") + 3));
    UnzipControl control;
    control.set(ArchivePath, archive);
    control.set(Destination, work.filePath(QStringLiteral("out")));
    control.set(TestMode, true);
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(run(control, Extract), code);
    QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("out/s.txt"))));
}

void TestUnzipControl::overwriteReply_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("code");
    QTest::newRow("1 overwrites") << 1 << true << 0;
    QTest::newRow("0 keeps") << 0 << false << int(UnzipCode::Skipped);
    QTest::newRow("6 keeps") << 6 << false << int(UnzipCode::Skipped);
}

void TestUnzipControl::overwriteReply()
{
    QFETCH(int, reply);
    QFETCH(bool, replaced);
    QFETCH(int, code);
    QTemporaryDir out;
    QVERIFY(ArchiveBuilder::writeFile(out.path(), "b.log", "old"));
    UnzipControl control;
    QList<int> codes;
    QStringList about;
    QThread *handlerThread = nullptr;
    connect(&control, &UnzipControl::callback, this, [&](Unzip::Callback &event) {
        codes << event.code;
        about << event.arg5;
        handlerThread = QThread::currentThread();
        event.reply = reply;
    });
    control.set(ArchivePath, three);
    control.set(Destination, out.path());
    control.set(EntrySpec, QStringLiteral("b.log"));
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(run(control, Extract), code);
    QCOMPARE(codes, QList<int>{11});
    QVERIFY2(about.first().endsWith(QStringLiteral("b.log")), qPrintable(about.first()));
    QCOMPARE(handlerThread, QThread::currentThread());
    QCOMPARE(ArchiveBuilder::readFile(out.filePath("b.log")),
             replaced ? QByteArray("new b.log").repeated(50) : QByteArray("old"));
}

void TestUnzipControl::progressOnControlThreadInOrder()
{
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("p.zip"));
    QVERIFY(python(QStringLiteral("import sys, zipfile, random\n"
                                  "r = random.Random(3)\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as "
                                  "z:\n"
                                  "    for i in range(6):\n"
                                  "        z.writestr('f%d' % i, r.randbytes(1 << 20))\n"),
                   {archive}));
    UnzipControl control;
    bool inside = false;
    QList<int> overall;
    int items = 0, strays = 0;
    connect(&control, &UnzipControl::progress, this, [&](int, qint32 percent, int) {
        overall << percent;
        strays += !inside || QThread::currentThread() != thread();
    });
    connect(&control, &UnzipControl::itemProgress, this, [&](int, qint32, int) {
        ++items;
        strays += !inside || QThread::currentThread() != thread();
    });
    control.set(ArchivePath, archive);
    control.set(TestMode, true);
    QCOMPARE(run(control, Count), 0);
    inside = true;
    control.set(Action, Extract);
    inside = false;
    QCOMPARE(resultOf(control), 0);
    QCOMPARE(strays, 0);
    QVERIFY(items > 0);
    QVERIFY(!overall.isEmpty());
    QCOMPARE(overall.last(), 100);
    QVERIFY(std::is_sorted(overall.begin(), overall.end()));
}

void TestUnzipControl::cancelFromHandler()
{
    // The worker waits for each overwrite answer, so the cancel is seen before the next entry.
    QTemporaryDir out;
    for (const char *name : {"a.txt", "b.log", "docs/c.txt"})
        QVERIFY(ArchiveBuilder::writeFile(out.path(), name, "old"));
    UnzipControl control;
    int asked = 0;
    connect(&control, &UnzipControl::callback, this, [&](Unzip::Callback &event) {
        ++asked;
        control.requestCancel();
        event.reply = 0;
    });
    control.set(ArchivePath, three);
    control.set(Destination, out.path());
    control.setWorkerCount(1);
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(run(control, Extract), int(UnzipCode::Cancelled));
    QCOMPARE(asked, 1);
    for (const char *name : {"a.txt", "b.log", "docs/c.txt"})
        QCOMPARE(ArchiveBuilder::readFile(out.filePath(name)), QByteArray("old"));
}

void TestUnzipControl::storesFromHandlerDuringRun()
{
    // A handler that points the control elsewhere must not pull the archive from the run.
    const QString other = path(QStringLiteral("single.zip"));
    QVERIFY(python(QStringLiteral("import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    z.writestr('only.txt', b'x')\n"),
                   {other}));
    QTemporaryDir out;
    UnzipControl control;
    int nested = -1;
    connect(&control, &UnzipControl::progress, this, [&](int, qint32, int) {
        if (nested >= 0)
            return;
        control.set(ArchivePath, other);
        control.set(Action, Count);
        nested = int(control.get(EntryCount).toLongLong());
    });
    control.set(ArchivePath, three);
    control.set(Destination, out.path());
    QCOMPARE(run(control, Count), 0);
    QCOMPARE(run(control, Extract), 0);
    QCOMPARE(nested, 3); // the nested count was refused
    QCOMPARE(filesUnder(out.path()), (QStringList{"a.txt", "b.log", "docs/c.txt"}));
    // The stored path holds for the next action.
    QCOMPARE(run(control, NextEntry), 0);
    QCOMPARE(control.get(StoredName).toString(), QStringLiteral("only.txt"));
}

QTEST_GUILESS_MAIN(TestUnzipControl)
#include "tst_unzipcontrol.moc"

// Extraction and testing of archives made by the peers and by crafted fixtures.
#include "Craft.h"
#include "ExtractHelpers.h"

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "tests/support/ArchiveBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace ArchiveBuilder;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void setTime(const QString &path, qint64 seconds)
{
    const timeval tv[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ::lutimes(QFile::encodeName(path).constData(), tv);
}

QByteArray textBytes(int size)
{
    QByteArray out;
    for (int n = 0; out.size() < size; ++n)
        out += "row " + QByteArray::number(n) + " of a text-like file\n";
    return out.left(size);
}

QByteArray randomBytes(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (int i = 0; i < size; ++i)
        out[i] = char(gen.bounded(256));
    return out;
}

// A tree with folders, an empty folder and file, non-ASCII names, modes, a link and entries
// large enough for block-wise reading; times fixed in the past.
QStringList makeTree(const QString &src)
{
    const QList<QPair<QString, QByteArray>> files = {
        {"top.txt", "top\n"},
        {"empty.txt", ""},
        {"dir/sub/deep.txt", "deep\n"},
        {QString::fromUtf8("caf\xc3\xa9 \xc3\xbcn\xc3\xaf.txt"), "accents\n"},
        {"big.txt", textBytes(3 << 20)},
        {"random.bin", randomBytes(1536 << 10)},
        {"run.sh", "#!/bin/sh\n"},
        {"setid", "x"},
    };
    writeFiles(src, files);
    QDir(src).mkpath("dir/emptydir");
    ::chmod(QFile::encodeName(src + "/run.sh").constData(), 0755);
    ::chmod(QFile::encodeName(src + "/setid").constData(), 04755);
    QFile::link("dir/sub/deep.txt", src + "/link");
    const qint64 when = QDateTime(QDate(2020, 5, 17), QTime(10, 11, 12)).toSecsSinceEpoch();
    for (const QString &rel : allPaths(src))
        setTime(src + "/" + rel, when);
    return QDir(src).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

} // namespace

class TestExtract : public QObject
{
    Q_OBJECT
private slots:
    void matchesPeers_data();
    void matchesPeers();
    void entryNames_data();
    void entryNames();
    void emptyArchiveAndDropFolders();
    void testModeFindsDamage_data();
    void testModeFindsDamage();
    void passwords_data();
    void passwords();
    void wrongPasswordPassingHeaderCheck();
    void errorClasses_data();
    void errorClasses();
    void existingFiles_data();
    void existingFiles();
    void declinedOverwriteKeepsLaterFailure();
    void diskFull();
    void spaceQuestion_data();
    void spaceQuestion();
    void progressAndCancel();
    void manyEntries();
};

void TestExtract::matchesPeers_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("unzipCanRead");
    QTest::newRow("zip -r") << "zip" << QByteArray() << true;
    QTest::newRow("zip -e") << "zip" << QByteArray("secret") << true;
    QTest::newRow("bsdtar") << "bsdtar" << QByteArray() << true;
    QTest::newRow("7zz AES-256") << "7zz" << QByteArray("secret") << false;
}

void TestExtract::matchesPeers()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, password);
    QFETCH(bool, unzipCanRead);
    QTemporaryDir tmp;
    const QString src = tmp.filePath("src"), archive = tmp.filePath("a.zip");
    const QStringList names = makeTree(src);
    ToolResult made;
    if (tool == "zip")
        made =
            password.isEmpty()
                ? run("zip", QStringList{"-q", "-r", "-y", archive} + names, src)
                : run("zip", QStringList{"-q", "-r", "-y", "-P", password, archive} + names, src);
    else if (tool == "bsdtar")
        made = run("bsdtar", QStringList{"--format", "zip", "-cf", archive} + names, src);
    else
        made =
            run("7zz",
                QStringList{"a", "-tzip", "-mem=AES256", "-snl", "-p" + password, archive} + names,
                src);
    QVERIFY2(made.started && made.exitCode == 0, made.output.constData());

    QString reference = src;
    ::chmod(QFile::encodeName(src + "/setid").constData(), 0755); // set-ID bits never come back
    if (unzipCanRead) {
        reference = tmp.filePath("ref");
        QStringList args{"-q", "-o"};
        if (!password.isEmpty())
            args << "-P" << password;
        const auto r = unzip(args << archive << "-d" << reference);
        QVERIFY2(r.exitCode == 0, r.output.constData());
    }
    RecordingSink sink;
    RunOptions options;
    if (!password.isEmpty())
        options.password = password;
    QCOMPARE(extractAll(archive, tmp.filePath("out"), sink, options), 0);
    const auto ours = snapshot(tmp.filePath("out"));
    QCOMPARE(ours, snapshot(reference));
    // The set-user-ID bit never survives, whatever the reference does.
    QCOMPARE(ours.value("setid").section(u' ', 0, 0), QString("100755"));
    QVERIFY(sink.asked.isEmpty());
    QCOMPARE(sink.overall.back(), 100);
}

void TestExtract::entryNames_data()
{
    QTest::addColumn<QString>("rawHex");
    QTest::addColumn<bool>("utf8Flag");
    QTest::addColumn<int>("host");
    QTest::addColumn<QString>("expected");
    const QString cafe = QString::fromUtf8("caf\xc3\xa9.txt");
    QTest::newRow("flagged UTF-8") << "636166c3a92e747874" << true << 0 << cafe;
    QTest::newRow("code page 437 from DOS") << "636166822e747874" << false << 0 << cafe;
    QTest::newRow("unflagged UTF-8 from Unix") << "636166c3a92e747874" << false << 3 << cafe;
    QTest::newRow("unflagged non-UTF-8 from Unix")
        << "8220ff2e747874" << false << 3 << QString::fromUtf8("\xc3\xa9 \xc2\xa0.txt");
    QTest::newRow("UTF-8 bytes from DOS read as 437")
        << "c3a9" << false << 0 << QString::fromUtf8("\xe2\x94\x9c\xe2\x8c\x90");
}

void TestExtract::entryNames()
{
    QFETCH(QString, rawHex);
    QFETCH(bool, utf8Flag);
    QFETCH(int, host);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("n.zip");
    QJsonObject e{{"raw", rawHex}, {"data", "named"}, {"host", host}, {"utf8", utf8Flag}};
    QVERIFY(craft(archive, QJsonObject{{"entries", QJsonArray{e}}}));
    RecordingSink sink;
    QCOMPARE(extractAll(archive, tmp.filePath("out"), sink), 0);
    QCOMPARE(allPaths(tmp.filePath("out")), QStringList{expected});
}

void TestExtract::emptyArchiveAndDropFolders()
{
    QTemporaryDir tmp;
    const QString empty = tmp.filePath("empty.zip");
    QVERIFY(craft(empty, QJsonObject{}));
    RecordingSink sink;
    QCOMPARE(extractAll(empty, tmp.filePath("e"), sink), 0);
    QVERIFY(QDir(tmp.filePath("e")).exists());
    QVERIFY(allPaths(tmp.filePath("e")).isEmpty());

    writeFiles(tmp.filePath("src"), {{"a/b/c.txt", "c"}, {"a/d.txt", "d"}, {"e.txt", "e"}});
    const QString archive = tmp.filePath("t.zip");
    QCOMPARE(run("zip", {"-q", "-r", archive, "a", "e.txt"}, tmp.filePath("src")).exitCode, 0);
    RunOptions drop;
    drop.dropFolders = true;
    QCOMPARE(extractAll(archive, tmp.filePath("flat"), sink, drop), 0);
    QCOMPARE(allPaths(tmp.filePath("flat")), (QStringList{"c.txt", "d.txt", "e.txt"}));
    QCOMPARE(readAll(tmp.filePath("flat/c.txt")), QByteArray("c"));
}

void TestExtract::testModeFindsDamage_data()
{
    QTest::addColumn<bool>("deflate");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("random");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<int>("expected");
    for (bool flip : {false, true}) {
        const int code = flip ? UnzipCode::BadCrc : 0;
        const char *tag = flip ? "flipped" : "intact";
        QTest::addRow("stored small, %s", tag) << false << 5000 << false << flip << code;
        QTest::addRow("stored large, %s", tag) << false << (3 << 20) << true << flip << code;
        QTest::addRow("deflated small, %s", tag) << true << 50000 << false << flip << code;
        QTest::addRow("deflated large, %s", tag) << true << (6 << 20) << false << flip << code;
        QTest::addRow("deflated random, %s", tag) << true << (2 << 20) << true << flip << code;
    }
}

void TestExtract::testModeFindsDamage()
{
    QFETCH(bool, deflate);
    QFETCH(int, size);
    QFETCH(bool, random);
    QFETCH(bool, flip);
    QFETCH(int, expected);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("d.zip");
    QJsonObject e{
        {"name", "payload.bin"}, {"size", size}, {"deflate", deflate}, {"random", random}};
    QJsonArray patches;
    if (flip)
        patches.append(QJsonObject{{"op", "flip"}});
    QVERIFY(craft(archive, QJsonObject{{"entries", QJsonArray{e, entry("after.txt", "after")}},
                                       {"patches", patches}}));
    RecordingSink sink;
    RunOptions test;
    test.testMode = true;
    QCOMPARE(extractAll(archive, tmp.filePath("t"), sink, test), expected);
    QVERIFY(!QDir(tmp.filePath("t")).exists());
    QCOMPARE(sink.overall.back(), 100);

    // Extracting the same archive writes only what checked out, and leaves no temporary file.
    QCOMPARE(extractAll(archive, tmp.filePath("x"), sink), expected);
    QCOMPARE(allPaths(tmp.filePath("x")),
             flip ? QStringList{"after.txt"} : (QStringList{"after.txt", "payload.bin"}));
    QCOMPARE(QFileInfo(tmp.filePath("x/payload.bin")).size(), flip ? 0 : size);
}

void TestExtract::passwords_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("tamper");
    QTest::addColumn<int>("expected");
    const int bad = UnzipCode::BadPassword;
    for (const char *tool : {"zip", "7zz"}) {
        QTest::addRow("%s, right", tool) << tool << QByteArray("letmein") << false << 0;
        QTest::addRow("%s, wrong", tool) << tool << QByteArray("guess") << false << bad;
        QTest::addRow("%s, missing", tool) << tool << QByteArray() << false << bad;
        QTest::addRow("%s, right but data changed", tool)
            << tool << QByteArray("letmein") << true << bad;
    }
}

void TestExtract::passwords()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, given);
    QFETCH(bool, tamper);
    QFETCH(int, expected);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("p.zip");
    writeFiles(tmp.filePath("src"), {{"secret.txt", randomBytes(200000)}});
    const auto made =
        tool == "zip"
            ? run("zip", {"-q", "-P", "letmein", archive, "secret.txt"}, tmp.filePath("src"))
            : run("7zz", {"a", "-tzip", "-mem=AES256", "-pletmein", archive, "secret.txt"},
                  tmp.filePath("src"));
    QCOMPARE(made.exitCode, 0);
    if (tamper) { // one byte in the middle of the encrypted data
        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        f.seek(0);
        f.write(bytes);
    }
    RecordingSink sink;
    RunOptions options;
    if (!given.isEmpty())
        options.password = given;
    QCOMPARE(extractAll(archive, tmp.filePath("out"), sink, options), expected);
    QCOMPARE(allPaths(tmp.filePath("out")), expected ? QStringList() : QStringList{"secret.txt"});
    if (!expected)
        QCOMPARE(readAll(tmp.filePath("out/secret.txt")), randomBytes(200000));
}

void TestExtract::wrongPasswordPassingHeaderCheck()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("p.zip");
    writeFiles(tmp.filePath("src"), {{"secret.txt", textBytes(100000)}});
    QCOMPARE(
        run("zip", {"-q", "-P", "letmein", archive, "secret.txt"}, tmp.filePath("src")).exitCode,
        0);
    // About one wrong password in 256 passes the one-byte check of traditional encryption.
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    QVERIFY(za);
    QByteArray passing;
    for (int i = 0; i < 20000 && passing.isEmpty(); ++i) {
        const QByteArray candidate = "wrong" + QByteArray::number(i);
        if (zip_file_t *f = zip_fopen_index_encrypted(za, 0, 0, candidate.constData())) {
            zip_fclose(f);
            passing = candidate;
        }
    }
    zip_discard(za);
    QVERIFY(!passing.isEmpty());
    RecordingSink sink;
    RunOptions options;
    options.password = passing;
    QCOMPARE(extractAll(archive, tmp.filePath("out"), sink, options), int(UnzipCode::BadPassword));
    QVERIFY(allPaths(tmp.filePath("out")).isEmpty());
}

void TestExtract::errorClasses_data()
{
    QTest::addColumn<QJsonArray>("patches");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("written");
    const QStringList both{"a.txt", "b.txt"};
    QTest::newRow("bad CRC") << QJsonArray{QJsonObject{{"op", "crc"}}} << int(UnzipCode::BadCrc)
                             << QStringList{"b.txt"};
    QTest::newRow("unknown method, run goes on")
        << QJsonArray{QJsonObject{{"op", "method"}, {"value", 97}}} << int(UnzipCode::UnknownMethod)
        << QStringList{"b.txt"};
    QTest::newRow("bytes cut from the middle")
        << QJsonArray{QJsonObject{{"op", "cut"}, {"count", 1000}}} << int(UnzipCode::UnexpectedEnd)
        << QStringList();
    QTest::newRow("entries share a local header")
        << QJsonArray{QJsonObject{{"op", "lho"}, {"entry", 1}, {"other", 0}}}
        << int(UnzipCode::StructureInvalid) << QStringList();
    QTest::newRow("data covers the next header")
        << QJsonArray{QJsonObject{{"op", "grow"}, {"target", "next"}}}
        << int(UnzipCode::StructureInvalid) << QStringList();
    QTest::newRow("data runs into the directory")
        << QJsonArray{QJsonObject{{"op", "grow"}, {"entry", 1}, {"target", "directory"}}}
        << int(UnzipCode::StructureInvalid) << QStringList();
    QTest::newRow("intact") << QJsonArray() << 0 << both;
}

void TestExtract::errorClasses()
{
    QFETCH(QJsonArray, patches);
    QFETCH(int, expected);
    QFETCH(QStringList, written);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("e.zip");
    QJsonObject a{{"name", "a.txt"}, {"size", 4000}};
    QVERIFY(craft(archive, QJsonObject{{"entries", QJsonArray{a, entry("b.txt", "bee")}},
                                       {"patches", patches}}));
    RecordingSink sink;
    QCOMPARE(extractAll(archive, tmp.filePath("out"), sink), expected);
    QCOMPARE(allPaths(tmp.filePath("out")), written);
}

void TestExtract::existingFiles_data()
{
    QTest::addColumn<QString>("existing"); // "", "older", "newer" or "folder"
    QTest::addColumn<bool>("updateOnly");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << "" << false << true << 0 << false << QByteArray("new");
    QTest::newRow("overwrite yes") << "older" << false << true << 0 << true << QByteArray("new");
    QTest::newRow("overwrite no") << "older" << false << false << int(UnzipCode::Skipped) << true
                                  << QByteArray("old");
    QTest::newRow("update, file newer")
        << "newer" << true << true << 0 << false << QByteArray("old");
    QTest::newRow("update, file older")
        << "older" << true << true << 0 << true << QByteArray("new");
    QTest::newRow("update, file missing") << "" << true << true << 0 << false << QByteArray("new");
    QTest::newRow("folder in the way")
        << "folder" << false << true << int(UnzipCode::CreateOutputFailed) << false << QByteArray();
    QTest::newRow("file where a folder is needed")
        << "file-for-folder" << false << true << int(UnzipCode::CreateOutputFailed) << false
        << QByteArray();
}

void TestExtract::existingFiles()
{
    QFETCH(QString, existing);
    QFETCH(bool, updateOnly);
    QFETCH(bool, answer);
    QFETCH(int, expected);
    QFETCH(bool, asked);
    QFETCH(QByteArray, content);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("u.zip"), out = tmp.filePath("out");
    const QString name = existing == "file-for-folder" ? "sub/f.txt" : "f.txt";
    QVERIFY(craft(archive, QJsonObject{{"entries", QJsonArray{entry(name, "new")}}}));
    const qint64 entryTime = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)).toSecsSinceEpoch();
    if (existing == "older" || existing == "newer") {
        writeFiles(out, {{"f.txt", "old"}});
        setTime(out + "/f.txt", entryTime + (existing == "older" ? -3600 : 3600));
    } else if (existing == "folder") {
        QDir(out).mkpath("f.txt");
    } else if (existing == "file-for-folder") {
        writeFiles(out, {{"sub", "a file"}});
    }
    RecordingSink sink;
    sink.overwriteAnswer = answer;
    RunOptions options;
    options.updateOnly = updateOnly;
    QCOMPARE(extractAll(archive, out, sink, options), expected);
    QCOMPARE(sink.asked, asked ? QStringList{QDir(out).filePath("f.txt")} : QStringList());
    if (!content.isEmpty())
        QCOMPARE(readAll(out + "/f.txt"), content);
    for (const QString &p : allPaths(out))
        QVERIFY2(!p.contains(".tw"), qPrintable(p));
}

void TestExtract::declinedOverwriteKeepsLaterFailure()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("s.zip"), out = tmp.filePath("out");
    const QJsonArray patches{QJsonObject{{"op", "crc"}, {"entry", 1}}};
    QVERIFY(craft(archive,
                  QJsonObject{{"entries", QJsonArray{entry("a.txt", "new"), entry("b.txt", "bee")}},
                              {"patches", patches}}));
    writeFiles(out, {{"a.txt", "old"}});
    RecordingSink sink;
    sink.overwriteAnswer = false;
    RunOptions one;
    one.workers = 1;
    QCOMPARE(extractAll(archive, out, sink, one), int(UnzipCode::BadCrc));
    QCOMPARE(readAll(out + "/a.txt"), QByteArray("old"));
    QCOMPARE(allPaths(out), QStringList{"a.txt"});
}

void TestExtract::diskFull()
{
    QTemporaryDir tmp;
    const QString small = tmp.filePath("small");
    QDir().mkpath(small);
    if (::geteuid() != 0 ||
        run("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", small}).exitCode != 0)
        QSKIP("needs a small file system to fill");
    const QString archive = tmp.filePath("big.zip");
    QJsonObject big{{"name", "big.bin"}, {"size", 3 << 20}, {"random", true}};
    QVERIFY(craft(archive, QJsonObject{{"entries", QJsonArray{big, entry("small.txt", "fits")}}}));
    RecordingSink sink;
    const int code = extractAll(archive, small + "/out", sink);
    const QStringList left = allPaths(small + "/out");
    run("umount", {small});
    QCOMPARE(code, int(UnzipCode::DiskFull));
    QCOMPARE(left, QStringList{"small.txt"});
}

void TestExtract::spaceQuestion_data()
{
    QTest::addColumn<QByteArray>("free"); // the stand-in figure; empty asks the file system
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("written");
    QTest::newRow("room enough") << QByteArray("1006") << false << 0 << false << 0 << true;
    QTest::newRow("short, yes") << QByteArray("1005") << false << 1 << true << 0 << true;
    QTest::newRow("short, no") << QByteArray("1005") << false << 0 << true
                               << int(UnzipCode::Cancelled) << false;
    QTest::newRow("test mode writes nothing")
        << QByteArray("0") << true << 0 << false << 0 << false;
    QTest::newRow("this machine's disk") << QByteArray() << false << 0 << false << 0 << true;
}

// The entries' declared sizes (folders count nothing) are weighed against the free space
// before anything is written; a No leaves not even the destination folder behind.
void TestExtract::spaceQuestion()
{
    QFETCH(QByteArray, free);
    QFETCH(bool, testMode);
    QFETCH(int, reply);
    QFETCH(bool, asked);
    QFETCH(int, expected);
    QFETCH(bool, written);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("s.zip"), out = tmp.filePath("out/deeper");
    QVERIFY(craft(archive, QJsonObject{{"entries", QJsonArray{entry("a.txt", QString(1000, 'a')),
                                                              entry("dir/", ""),
                                                              entry("dir/b.txt", "bbbbbb")}}}));
    if (free.isEmpty())
        qunsetenv("TARNWICK_TEST_FREE_BYTES");
    else
        qputenv("TARNWICK_TEST_FREE_BYTES", free);
    const auto unset = qScopeGuard([] { qunsetenv("TARNWICK_TEST_FREE_BYTES"); });
    UnzipControl control;
    QList<Unzip::Callback> questions;
    connect(&control, &UnzipControl::callback, this, [&](Unzip::Callback &event) {
        if (event.code == Unzip::CallbackCode::NoSpace) {
            questions.append(event);
            event.reply = reply;
        }
    });
    control.set(Unzip::ArchivePath, archive);
    control.set(Unzip::Destination, out);
    control.set(Unzip::EntrySpec, QStringLiteral("*.*"));
    control.set(Unzip::AllSelected, true);
    control.set(Unzip::TestMode, testMode);
    control.set(Unzip::Action, Unzip::Count);
    control.set(Unzip::Action, Unzip::Extract);
    QCOMPARE(control.get(Unzip::ResultCode).toInt(), expected);
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(questions[0].neededBytes, qint64(1006));
        QCOMPARE(questions[0].freeBytes, qint64(1005));
        QCOMPARE(questions[0].arg5, out);
    }
    QCOMPARE(QFileInfo::exists(tmp.filePath("out")), written);
    if (written)
        QCOMPARE(readAll(out + "/dir/b.txt"), QByteArray("bbbbbb"));
}

void TestExtract::progressAndCancel()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("c.zip");
    QJsonArray entries;
    for (int i = 0; i < 6; ++i)
        entries.append(QJsonObject{
            {"name", QString("part%1.bin").arg(i)}, {"size", 4 << 20}, {"deflate", true}});
    QVERIFY(craft(archive, QJsonObject{{"entries", entries}}));

    RecordingSink whole;
    RunOptions one;
    one.workers = 1;
    QCOMPARE(extractAll(archive, tmp.filePath("all"), whole, one), 0);
    QVERIFY(std::is_sorted(whole.overall.begin(), whole.overall.end()));
    QCOMPARE(whole.overall.front(), 0);
    QCOMPARE(whole.overall.back(), 100);
    QVERIFY(whole.overall.size() > 10);
    QVERIFY(std::find_if(whole.items.begin(), whole.items.end(),
                         [](int p) { return p > 0 && p < 100; }) != whole.items.end());

    RecordingSink cancelling;
    cancelling.cancelAtPercent = 30;
    QCOMPARE(extractAll(archive, tmp.filePath("cut"), cancelling), int(UnzipCode::Cancelled));
    const QStringList left = allPaths(tmp.filePath("cut"));
    QVERIFY(left.size() < 6);
    for (const QString &name : left) // whatever is there is whole
        QCOMPARE(readAll(tmp.filePath("cut/" + name)), readAll(tmp.filePath("all/" + name)));
}

void TestExtract::manyEntries()
{
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("many.zip");
    QVERIFY(python("import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "    for i in range(70000): z.writestr('d%d/f%05d' % (i % 7, i), str(i))\n",
                   {archive}));
    RecordingSink sink;
    RunOptions test;
    test.testMode = true;
    QCOMPARE(extractAll(archive, QString(), sink, test), 0);
    QCOMPARE(extractAll(archive, tmp.filePath("out"), sink), 0);
    QCOMPARE(allPaths(tmp.filePath("out")).size(), 70007);
    QCOMPARE(readAll(tmp.filePath("out/d6/f69999")), QByteArray("69999"));
}

QTEST_GUILESS_MAIN(TestExtract)
#include "tst_extract.moc"

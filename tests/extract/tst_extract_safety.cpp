// Hostile entry names, link entries and links already in the destination: nothing may be
// written outside the destination folder.
#include "Craft.h"
#include "ExtractHelpers.h"

#include "engine/ResultCodes.h"
#include "shared/MessageTables.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QJsonObject linkEntry(const QString &name, const QString &target)
{
    return QJsonObject{{"name", name}, {"data", target}, {"mode", "120777"}};
}

// Everything below `root` that is neither the archive nor inside `dest`.
QStringList outside(const QString &root)
{
    QStringList out;
    for (const QString &p : allPaths(root))
        if (p != "a.zip" && p != "dest" && !p.startsWith("dest/") && p != "keep" &&
            !p.startsWith("keep/"))
            out << p;
    return out;
}

QString kindOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    return S_ISLNK(st.st_mode) ? "link" : S_ISDIR(st.st_mode) ? "folder" : "file";
}

} // namespace

class TestExtractSafety : public QObject
{
    Q_OBJECT
private slots:
    void hostileNames_data();
    void hostileNames();
    void linkEntries_data();
    void linkEntries();
    void existingLinks_data();
    void existingLinks();
    void archiveItself_data();
    void archiveItself();
    void engineTexts();
};

void TestExtractSafety::hostileNames_data()
{
    QTest::addColumn<QJsonObject>("hostile");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("written");
    const int out = UnzipCode::NameOutside;
    const QStringList justOk{"ok.txt"};
    auto named = [](const QString &name) { return entry(name, "evil"); };
    QTest::newRow("absolute") << named("@ROOT@/evil.txt") << out << justOk;
    QTest::newRow("parent") << named("../evil.txt") << out << justOk;
    QTest::newRow("parent after a folder") << named("a/../../evil.txt") << out << justOk;
    QTest::newRow("parent that stays inside")
        << named("a/../fine.txt") << 0 << QStringList{"fine.txt", "ok.txt"};
    QTest::newRow("drive and slash") << named("C:/evil.txt") << out << justOk;
    QTest::newRow("drive relative") << named("C:evil.txt") << out << justOk;
    QTest::newRow("backslash parent") << named("..\\evil.txt") << out << justOk;
    QTest::newRow("backslash absolute") << named("\\evil.txt") << out << justOk;
    QTest::newRow("backslash folders")
        << named("sub\\in.txt") << 0 << QStringList{"ok.txt", "sub", "sub/in.txt"};
    QTest::newRow("only dots") << named("./.") << int(UnzipCode::NameInvalid) << justOk;
    QTest::newRow("NUL in the name") << QJsonObject{{"raw", "2e2e2f00657669"}, {"data", "evil"}}
                                     << int(UnzipCode::NameInvalid) << justOk;
    // The local header says "../evil.txt"; the central one, which is used, does not.
    QTest::newRow("local name differs")
        << QJsonObject{{"name", "abc/evil.txt"}, {"data", "evil"}, {"localname", "../evil.txt"}}
        << int(UnzipCode::NameMismatch) << QStringList{"abc", "abc/evil.txt", "ok.txt"};
}

void TestExtractSafety::hostileNames()
{
    QFETCH(QJsonObject, hostile);
    QFETCH(int, expected);
    QFETCH(QStringList, written);
    QTemporaryDir tmp;
    const QString root = tmp.path();
    if (hostile.contains("name"))
        hostile["name"] = hostile["name"].toString().replace("@ROOT@", root);
    QJsonArray patches;
    if (hostile.contains("localname"))
        patches.append(QJsonObject{{"op", "localname"}, {"value", hostile["localname"]}});
    QVERIFY(
        craft(root + "/a.zip", QJsonObject{{"entries", QJsonArray{hostile, entry("ok.txt", "ok")}},
                                           {"patches", patches}}));
    for (int workers : {1, 2}) {
        QDir(root + "/dest").removeRecursively();
        RecordingSink sink;
        RunOptions options;
        options.workers = workers;
        QCOMPARE(extractAll(root + "/a.zip", root + "/dest", sink, options), expected);
        QCOMPARE(allPaths(root + "/dest"), written);
        QCOMPARE(outside(root), QStringList());
    }
}

void TestExtractSafety::linkEntries_data()
{
    QTest::addColumn<QJsonArray>("entries");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("kind");
    const int stored = UnzipCode::LinkOutside;
    QTest::newRow("relative inside")
        << QJsonArray{entry("ok.txt", "ok"), linkEntry("sub/up", "../ok.txt")} << 0 << "sub/up"
        << "link";
    QTest::newRow("downward") << QJsonArray{linkEntry("down", "sub/x"), entry("sub/x", "x")} << 0
                              << "down"
                              << "link";
    QTest::newRow("absolute target")
        << QJsonArray{linkEntry("abs", "/etc/passwd")} << stored << "abs"
        << "file";
    QTest::newRow("climbing out") << QJsonArray{linkEntry("sub/far", "../../keep")} << stored
                                  << "sub/far"
                                  << "file";
    // l1 points at the top; "l1/../.." looks inside by its letters but backs out through l1.
    QTest::newRow("backing out through another link")
        << QJsonArray{linkEntry("a/l1", ".."), linkEntry("l2", "a/l1/../..")} << stored << "l2"
        << "file";
    // The escaping link becomes a file, so the entry written "through" it cannot land.
    QTest::newRow("writing through an escaping link")
        << QJsonArray{linkEntry("esc", "../keep"), entry("esc/evil.txt", "evil")} << stored << "esc"
        << "file";
    // Longer than the system takes (PATH_MAX with its NUL), and longer than any it could:
    // skipped as too long, not reported as damage.
    const int tooLong = UnzipCode::LinkTooLong;
    for (int length : {PATH_MAX, PATH_MAX + 1000})
        QTest::addRow("target of %d bytes", length)
            << QJsonArray{linkEntry("long", QString(length, 'a')), entry("ok.txt", "ok")} << tooLong
            << "long"
            << "missing";
}

void TestExtractSafety::linkEntries()
{
    QFETCH(QJsonArray, entries);
    QFETCH(int, expected);
    QFETCH(QString, checked);
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    const QString root = tmp.path();
    QDir(root).mkpath("keep");
    QVERIFY(craft(root + "/a.zip", QJsonObject{{"entries", entries}}));
    RecordingSink sink;
    RunOptions options;
    options.workers = 1; // links and the entries after them in archive order
    QCOMPARE(extractAll(root + "/a.zip", root + "/dest", sink, options), expected);
    QCOMPARE(kindOf(root + "/dest/" + checked), kind);
    if (kind == "file") {
        QFile f(root + "/dest/" + checked);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().isEmpty()); // holds the target text
    }
    QCOMPARE(outside(root), QStringList());
    QCOMPARE(allPaths(root + "/keep"), QStringList());
}

void TestExtractSafety::existingLinks_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<int>("expected");
    QTest::newRow("link to a file, replaced") << "victim"
                                              << "victim" << 0;
    QTest::newRow("link to a folder, not entered")
        << "dir"
        << "dir/evil.txt" << int(UnzipCode::CreateOutputFailed);
}

void TestExtractSafety::existingLinks()
{
    QFETCH(QString, linkName);
    QFETCH(QString, entryName);
    QFETCH(int, expected);
    QTemporaryDir tmp;
    const QString root = tmp.path();
    QDir(root).mkpath("keep/dir");
    QFile keepFile(root + "/keep/victim");
    QVERIFY(keepFile.open(QIODevice::WriteOnly));
    keepFile.write("keep");
    keepFile.close();
    QDir(root).mkpath("dest");
    QVERIFY(QFile::link(root + "/keep/" + linkName, root + "/dest/" + linkName));
    QVERIFY(craft(root + "/a.zip", QJsonObject{{"entries", QJsonArray{entry(entryName, "new")}}}));
    RecordingSink sink;
    QCOMPARE(extractAll(root + "/a.zip", root + "/dest", sink), expected);
    QCOMPARE(allPaths(root + "/keep"), (QStringList{"dir", "victim"}));
    QFile kept(root + "/keep/victim");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep"));
    QCOMPARE(kindOf(root + "/dest/" + linkName), expected ? QString("link") : QString("file"));
}

void TestExtractSafety::archiveItself_data()
{
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<bool>("dropFolders");
    QTest::newRow("its own name") << "a.zip" << false;
    QTest::newRow("its name in a folder, folders dropped") << "sub/a.zip" << true;
}

// The archive being read is never replaced, even when the user would allow any overwrite.
void TestExtractSafety::archiveItself()
{
    QFETCH(QString, entryName);
    QFETCH(bool, dropFolders);
    QTemporaryDir tmp;
    const QString root = tmp.path();
    QVERIFY(craft(root + "/a.zip", QJsonObject{{"entries", QJsonArray{entry(entryName, "inner"),
                                                                      entry("b.txt", "b")}}}));
    QFile archive(root + "/a.zip");
    QVERIFY(archive.open(QIODevice::ReadOnly));
    const QByteArray before = archive.readAll();
    archive.close();
    RecordingSink sink;
    RunOptions options;
    options.dropFolders = dropFolders;
    QCOMPARE(extractAll(root + "/a.zip", root, sink, options), int(UnzipCode::ReplacesArchive));
    QVERIFY(archive.open(QIODevice::ReadOnly));
    QCOMPARE(archive.readAll(), before);
    QCOMPARE(sink.refused,
             (QList<QPair<QString, int>>{{root + "/a.zip", UnzipCode::ReplacesArchive}}));
    QVERIFY(sink.asked.isEmpty());
    QFile other(root + "/b.txt");
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("b"));
}

void TestExtractSafety::engineTexts()
{
    for (int code = UnzipCode::FirstEngineCode; code <= UnzipCode::LastEngineCode; ++code)
        QVERIFY2(!engineMessage(code).isEmpty(), qPrintable(QString::number(code)));
    QCOMPARE(engineMessage(UnzipCode::NameOutside),
             QString("Entry name outside the destination, skipped"));
    QCOMPARE(engineMessage(UnzipCode::LinkTooLong), QString("Link target too long, skipped"));
    QVERIFY(engineMessage(UnzipCode::BadCrc).isEmpty());
}

QTEST_GUILESS_MAIN(TestExtractSafety)
#include "tst_extract_safety.moc"

// Entries whose names collide: the tree written is the same with any number of workers, and
// it is the one `unzip -o` leaves; the run names what it did not write.
#include "ExtractHelpers.h"

#include "engine/ResultCodes.h"
#include "tests/support/ArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each path below `folder`: "folder", or the file's contents.
QMap<QString, QString> tree(const QString &folder)
{
    QMap<QString, QString> out;
    for (const QString &rel : allPaths(folder)) {
        const QString path = QDir(folder).filePath(rel);
        if (QFileInfo(path).isDir()) {
            out.insert(rel, QStringLiteral("folder"));
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            out.insert(rel, QString::fromUtf8(f.readAll()));
        }
    }
    return out;
}

QJsonObject folderEntry(const QString &name)
{
    return QJsonObject{{"name", name}, {"data", ""}, {"mode", "40755"}};
}

} // namespace

class TestExtractCollisions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void laterEntryWinsWithAnyWorkers_data();
    void laterEntryWinsWithAnyWorkers();
};

void TestExtractCollisions::initTestCase()
{
    QVERIFY(ArchiveBuilder::toolAvailable("unzip"));
}

void TestExtractCollisions::laterEntryWinsWithAnyWorkers_data()
{
    QTest::addColumn<QJsonArray>("entries");
    QTest::addColumn<bool>("dropFolders");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("refused"); // where the entries left out would have gone
    const int same = UnzipCode::SameName;
    const int clash = UnzipCode::FileFolderClash;
    QTest::newRow("one name twice")
        << QJsonArray{entry("x", "first"), entry("y", "y"), entry("x", "second")} << false << same
        << QStringList{"x"};
    // Other folders between the two put them in different workers' batches.
    QTest::newRow("one name three times, folders between")
        << QJsonArray{entry("x", "1"), entry("d/y", "y"), entry("x", "2"), entry("e/z", "z"),
                      entry("x", "3")}
        << false << same << QStringList{"x", "x"};
    QTest::newRow("a file, then a file inside a folder of its name")
        << QJsonArray{entry("a", "file a"), entry("d/y", "y"), entry("a/b", "inside")} << false
        << clash << QStringList{"a/b"};
    QTest::newRow("a file inside a folder, then a file of the folder's name")
        << QJsonArray{entry("a/b", "inside"), entry("d/y", "y"), entry("a", "file a")} << false
        << clash << QStringList{"a"};
    QTest::newRow("a folder entry, then a file of its name")
        << QJsonArray{folderEntry("a/"), entry("d/y", "y"), entry("a", "file a")} << false << clash
        << QStringList{"a"};
    QTest::newRow("a file, then a folder entry of its name")
        << QJsonArray{entry("a", "file a"), entry("d/y", "y"), folderEntry("a/")} << false << clash
        << QStringList{"a"};
    QTest::newRow("twins and a clash: the clash is the result")
        << QJsonArray{entry("x", "1"), entry("a", "file a"), entry("d/y", "y"), entry("x", "2"),
                      entry("a/b/c", "deep")}
        << false << clash << QStringList{"a/b/c", "x"};
    QTest::newRow("one leaf in two folders, folders dropped")
        << QJsonArray{entry("p/x", "from p"), entry("q/y", "y"), entry("q/x", "from q")} << true
        << same << QStringList{"x"};
    QTest::newRow("a folder twice is no collision")
        << QJsonArray{folderEntry("a/"), entry("a/b", "b"), folderEntry("a/")} << false << 0
        << QStringList{};
}

void TestExtractCollisions::laterEntryWinsWithAnyWorkers()
{
    QFETCH(QJsonArray, entries);
    QFETCH(bool, dropFolders);
    QFETCH(int, code);
    QFETCH(QStringList, refused);
    QTemporaryDir tmp;
    const QString archive = tmp.filePath("twins.zip");
    QVERIFY(craft(archive, QJsonObject{{"entries", entries}}));
    const QString peer = tmp.filePath("peer");
    QVERIFY(QDir().mkpath(peer));
    ArchiveBuilder::unzip({dropFolders ? "-oqj" : "-oq", archive, "-d", peer});
    const QMap<QString, QString> expected = tree(peer);
    QVERIFY(!expected.isEmpty());

    for (const int workers : {1, 4}) {
        // Several runs with many workers, as the order they finish in varies.
        for (int round = 0; round < (workers > 1 ? 6 : 1); ++round) {
            const QString out = tmp.filePath(QString("out%1-%2").arg(workers).arg(round));
            RecordingSink sink;
            RunOptions options;
            options.workers = workers;
            options.dropFolders = dropFolders;
            const int result = extractAll(archive, out, sink, options);
            QCOMPARE(tree(out), expected);
            QCOMPARE(result, code);
            QStringList told;
            for (const auto &[path, why] : sink.refused) {
                QVERIFY(why == UnzipCode::SameName || why == UnzipCode::FileFolderClash);
                told.append(QDir(out).relativeFilePath(path));
            }
            told.sort();
            QCOMPARE(told, refused);
        }
    }
}

QTEST_GUILESS_MAIN(TestExtractCollisions)
#include "tst_extract_collisions.moc"

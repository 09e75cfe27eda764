// The item list, file-system wildcards and entry names of the zip control.

#include "engine/ResultCodes.h"
#include "engine/ZipSelection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ZipSelection;

class TestZipSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parsesItemList_data();
    void parsesItemList();
    void matchesNames_data();
    void matchesNames();
    void namesEntries_data();
    void namesEntries();
    void shortensParts_data();
    void shortensParts();
    void expandsItems_data();
    void expandsItems();
    void shortensBesideStoredEntries_data();
    void shortensBesideStoredEntries();

private:
    // Deletes the tree when the test object is destroyed, so the process should have left the
    // folder by then; cleanupTestCase sees to that.
    QTemporaryDir dir_;
    QString previous_;
};

void TestZipSelection::initTestCase()
{
    QVERIFY(dir_.isValid());
    const QStringList files = {"D/a.txt",     "D/b.log",  "D/.hidden",           "D/sub/c.txt",
                               "D/sub/a.txt", "D/README", "D/longfilename.text", "D/has blank.txt",
                               "E/x.txt"};
    for (const QString &name : files) {
        QDir(dir_.path()).mkpath(QFileInfo(name).path());
        QFile f(dir_.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    }
    // Must be read before setCurrent, or the way back would be lost.
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
}

void TestZipSelection::cleanupTestCase()
{
    QDir::setCurrent(previous_);
}

void TestZipSelection::parsesItemList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("two quoted") << R"("/a/b.txt" "/c/d.txt")"
                                << QStringList{"/a/b.txt", "/c/d.txt"};
    QTest::newRow("blank inside quotes")
        << R"("/my docs/a b.txt")" << QStringList{"/my docs/a b.txt"};
    // Without quotes an item ends at the next blank, and its wildcards are passed on untouched.
    QTest::newRow("bare wildcard") << R"(/a/*.t?t "/b/c")" << QStringList{"/a/*.t?t", "/b/c"};
    QTest::newRow("quoted folder content") << R"("/a/*.*")" << QStringList{"/a/*.*"};
    QTest::newRow("extra blanks") << R"(  "x"   y  )" << QStringList{"x", "y"};
    QTest::newRow("empty quotes dropped") << R"("" "x")" << QStringList{"x"};
    // A quote that is never closed runs to the end of the list, so the blank in "y z" stays part
    // of the item.
    QTest::newRow("unclosed quote") << R"("x" "y z)" << QStringList{"x", "y z"};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestZipSelection::parsesItemList()
{
    QFETCH(QString, list);
    QFETCH(QStringList, items);
    QCOMPARE(parseItemList(list), items);
}

void TestZipSelection::matchesNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    // *.* stands for every name, even one with no dot; taken literally it would miss README.
    QTest::newRow("star dot star, no dot") << "*.*"
                                           << "README" << true;
    QTest::newRow("extension") << "*.txt"
                               << "a.txt" << true;
    QTest::newRow("case is exact") << "*.txt"
                                   << "a.TXT" << false;
    QTest::newRow("question mark one char") << "a?c"
                                            << "abc" << true;
    QTest::newRow("question mark not empty") << "a?c"
                                             << "ac" << false;
    // One way to match: the first star takes "xx", the second "yybz". The second star has to run
    // past a later b to reach the final c.
    QTest::newRow("star backtracks") << "a*b*c"
                                     << "axxbyybzc" << true;
    QTest::newRow("star at end") << "long*"
                                 << "longfilename.text" << true;
    QTest::newRow("no match") << "*.log"
                              << "a.txt" << false;
}

void TestZipSelection::matchesNames()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(nameMatches(pattern, name), matches);
}

void TestZipSelection::namesEntries_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("noFolders");
    QTest::addColumn<QString>("entry");
    QTest::newRow("absolute loses root") << "/home/u/a.txt" << false << "home/u/a.txt";
    // Dot parts are dropped, not resolved: "..", "x", "." and "y.txt" leave x/y.txt.
    QTest::newRow("dot dot dropped") << "../x/./y.txt" << false << "x/y.txt";
    QTest::newRow("no folder names") << "/home/u/a.txt" << true << "a.txt";
    QTest::newRow("only dots") << "../.." << false << "";
}

void TestZipSelection::namesEntries()
{
    QFETCH(QString, path);
    QFETCH(bool, noFolders);
    QFETCH(QString, entry);
    QCOMPARE(entryNameFor(path, noFolders), entry);
}

void TestZipSelection::shortensParts_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("shortened");
    QTest::newRow("fits, upper-cased") << QStringList{} << "readme.txt"
                                       << "README.TXT";
    // The base is cut to six characters plus ~1 and the extension to three, which gives the 8.3
    // form LONGFI~1.TEX.
    QTest::newRow("long base and extension") << QStringList{} << "longfilename.text"
                                             << "LONGFI~1.TEX";
    // LONGFI~1.TEX is already in the taken list, so the number goes up to 2.
    QTest::newRow("second long name") << QStringList{"LONGFI~1.TEX"} << "longfile2.text"
                                      << "LONGFI~2.TEX";
    // README.TXT would fit as it is, but it is taken, so even a short name gets a number.
    QTest::newRow("case twin") << QStringList{"README.TXT"} << "ReadMe.txt"
                               << "README~1.TXT";
    // The blank becomes an underscore and the inner dot goes, so "a b.c" turns into A_BC. A base
    // altered like this gets a number although it is short enough.
    QTest::newRow("blank and extra dot") << QStringList{} << "a b.c.txt"
                                         << "A_BC~1.TXT";
    QTest::newRow("leading dot") << QStringList{} << ".bashrc"
                                 << "BASHRC~1";
}

void TestZipSelection::shortensParts()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, part);
    QFETCH(QString, shortened);
    QCOMPARE(shortPart(part, taken), shortened);
    // shortPart also adds its result to the list it is given; that is how the next call for the
    // same folder avoids the name.
    QVERIFY(taken.contains(shortened));
}

void TestZipSelection::expandsItems_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("folderContent");
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<bool>("noFolders");
    QTest::addColumn<bool>("shortNames");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("entries");

    // Kept in the order of QStringList::sort, which compares character codes: the dot comes before
    // capitals, and capitals before small letters. Files in D/sub are left out, as they appear
    // only when recursing.
    const QStringList allOfD = {"D/.hidden", "D/README",        "D/a.txt",
                                "D/b.log",   "D/has blank.txt", "D/longfilename.text"};
    QTest::newRow("pattern, one folder") << QStringList{"D/*.txt"} << false << false << false
                                         << false << 0 << QStringList{"D/a.txt", "D/has blank.txt"};
    QTest::newRow("pattern, recursing")
        << QStringList{"D/*.txt"} << false << true << false << false << 0
        << QStringList{"D/a.txt", "D/has blank.txt", "D/sub/a.txt", "D/sub/c.txt"};
    QTest::newRow("folder/*.* takes every file")
        << QStringList{"D/*.*"} << false << false << false << false << 0 << allOfD;
    QTest::newRow("folder content kind")
        << QStringList{"D/*.*"} << true << false << false << false << 0 << allOfD;
    QTest::newRow("folder content kind ignores the pattern")
        << QStringList{"D/*.log"} << true << false << false << false << 0 << allOfD;
    QTest::newRow("plain folder, recursing")
        << QStringList{"D"} << false << true << false << false << 0
        << allOfD + QStringList{"D/sub/a.txt", "D/sub/c.txt"};
    QTest::newRow("plain file") << QStringList{"E/x.txt"} << false << false << false << false << 0
                                << QStringList{"E/x.txt"};
    QTest::newRow("file given twice") << QStringList{"E/x.txt", "E/*.txt"} << false << false
                                      << false << false << 0 << QStringList{"E/x.txt"};
    // One missing item fails the whole call. No files come back, not even E/x.txt, which exists.
    QTest::newRow("missing file") << QStringList{"E/x.txt", "D/nope.txt"} << false << false << false
                                  << false << int(ZipCode::FileNotFound) << QStringList{};
    // A pattern without matches is no error as long as its folder exists; compare the next row,
    // where the folder is missing.
    QTest::newRow("pattern matching nothing")
        << QStringList{"D/*.none"} << false << false << false << false << 0 << QStringList{};
    QTest::newRow("pattern in missing folder")
        << QStringList{"Q/*.txt"} << false << false << false << false << int(ZipCode::FileNotFound)
        << QStringList{};
    QTest::newRow("no folder names") << QStringList{"D/*.log", "E/x.txt"} << false << false << true
                                     << false << 0 << QStringList{"b.log", "x.txt"};
    // Without folders, D/a.txt and D/sub/a.txt would both be stored as a.txt, so the selection is
    // refused instead of losing one of them.
    QTest::newRow("no folder names, same name twice")
        << QStringList{"D/*.txt"} << false << true << true << false
        << int(ZipCode::InvalidParameters) << QStringList{};
    // Every part of the path is converted, folders included: D/sub/c.txt becomes D/SUB/C.TXT.
    QTest::newRow("8.3 names") << QStringList{"D/longfilename.text", "D/sub/c.txt"} << false
                               << false << false << true << 0
                               << QStringList{"D/LONGFI~1.TEX", "D/SUB/C.TXT"};

    // Absolute items keep the names from the chosen folder on, never the path above it.
    const QString at = QDir::currentPath();
    const QStringList subOfD = {"D/sub/a.txt", "D/sub/c.txt"};
    // This slot runs after initTestCase, so the current path is already the temporary folder. The
    // names start at D, the folder that was chosen.
    QTest::newRow("absolute folder content")
        << QStringList{at + "/D/*.*"} << true << true << false << false << 0 << allOfD + subOfD;
    QTest::newRow("absolute folder")
        << QStringList{at + "/D/"} << false << true << false << false << 0 << allOfD + subOfD;
    QTest::newRow("absolute pattern") << QStringList{at + "/D/sub/*.txt"} << false << false << false
                                      << false << 0 << QStringList{"sub/a.txt", "sub/c.txt"};
    // For a single file, the folder it lies in is kept: E/x.txt.
    QTest::newRow("absolute file") << QStringList{at + "/E/x.txt"} << false << false << false
                                   << false << 0 << QStringList{"E/x.txt"};
    QTest::newRow("absolute, dot dot") << QStringList{at + "/D/../E/x.txt"} << false << false
                                       << false << false << 0 << QStringList{"E/x.txt"};
}

void TestZipSelection::expandsItems()
{
    QFETCH(QStringList, items);
    QFETCH(bool, folderContent);
    QFETCH(bool, recurse);
    QFETCH(bool, noFolders);
    QFETCH(bool, shortNames);
    QFETCH(int, code);
    QFETCH(QStringList, entries);

    Options options;
    options.folderContent = folderContent;
    options.recurse = recurse;
    options.noFolderNames = noFolders;
    options.shortNames = shortNames;
    const Result result = expand(items, options);
    // A failed QCOMPARE leaves the function, so the files are looked at only once the code is
    // right.
    QCOMPARE(result.code, code);
    QStringList names;
    for (const File &file : result.files) {
        names.append(file.entryName);
        QVERIFY2(QFileInfo(file.diskPath).isFile(), qPrintable(file.diskPath));
    }
    // Sorting makes the check independent of the order in which expand finds the files.
    names.sort();
    QCOMPARE(names, entries);
}

void TestZipSelection::shortensBesideStoredEntries_data()
{
    // Stored entries as "NAME" or "NAME<LONG NAME" (the long name the entry records).
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("entries");
    // longfile2.text comes first in the list but gets ~2, because ~1 is held for the file the
    // archive recorded under it.
    QTest::newRow("recorded file gets its name again")
        << QStringList{"SRC/LONGFI~1.TEX<src/longfilename.text"}
        << QStringList{"src/longfile2.text", "src/longfilename.text"}
        << QStringList{"SRC/LONGFI~2.TEX", "SRC/LONGFI~1.TEX"};
    // The record of a.txt also settles the short name of its folder, so the new b.txt goes into
    // LONGFO~1 and the other folder moves on to ~2.
    QTest::newRow("recorded folder gets its name again")
        << QStringList{"LONGFO~1/A.TXT<longfoldername/a.txt"}
        << QStringList{"longfoldername/b.txt", "longfolderother/c.txt"}
        << QStringList{"LONGFO~1/B.TXT", "LONGFO~2/C.TXT"};
    // These entries record no long name. A numbered form might belong to some other file, so
    // LONGFI~1.TEX is avoided. README.TXT is simply readme.txt in capitals and keeps its name, as
    // does the folder SRC.
    QTest::newRow("foreign names: made-up forms avoid them, exact ones replace")
        << QStringList{"LONGFI~1.TEX", "README.TXT", "LONGFO~1/X.TXT", "SRC/Y.TXT"}
        << QStringList{"longfilename.text", "readme.txt", "longfoldername/x.txt", "src/y.txt"}
        << QStringList{"LONGFI~2.TEX", "README.TXT", "LONGFO~2/X.TXT", "SRC/Y.TXT"};
    // README.TXT is recorded for ReadMe.txt, a different file from readme.txt, so the newcomer
    // must take a number.
    QTest::newRow("an exact name over a recorded entry of another file")
        << QStringList{"README.TXT<ReadMe.txt"} << QStringList{"readme.txt"}
        << QStringList{"README~1.TXT"};
}

void TestZipSelection::shortensBesideStoredEntries()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, files);
    QFETCH(QStringList, entries);
    QList<StoredEntry> inArchive;
    for (const QString &entry : stored) {
        // An entry without the separator splits into one part and gets an empty long name, meaning
        // none is recorded.
        const QStringList parts = entry.split(u'<');
        inArchive.append({parts[0].toUtf8(), parts.size() > 1 ? parts[1].toUtf8() : QByteArray()});
    }
    QList<File> list;
    for (const QString &name : files)
        list.append({name, name, name.toUtf8(), name.toUtf8(), false, {}});
    // Changes the list in place. All files go in together, since the numbers given to one limit
    // what the others may take.
    shortenNames(list, inArchive);
    QStringList names;
    for (qsizetype i = 0; i < list.size(); ++i) {
        names.append(list[i].entryName);
        // The byte form has to follow the shortened name, while longName below must still hold the
        // original one.
        QCOMPARE(list[i].entryBytes, list[i].entryName.toUtf8());
        QCOMPARE(list[i].longName, files[i].toUtf8());
    }
    // Not sorted, unlike in expandsItems: each expected name belongs to the file at the same
    // position.
    QCOMPARE(names, entries);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestZipSelection)
#include "tst_zipselection.moc"

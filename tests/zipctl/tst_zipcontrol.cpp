// The zip control end to end: what it writes is read back by the peers (unzip, zipinfo).

#include "tests/support/ArchiveBuilder.h"
#include "tests/support/NonRegularFiles.h"

#include "engine/CentralDirectory.h"
#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace AB = ArchiveBuilder;

namespace {

QByteArray textLike(int size, quint32 seed)
{
    static const char *words[] = {"alpha", "beta",  "gamma",  "delta",   "tarn", "wick",
                                  "zip",   "entry", "folder", "archive", "\n"};
    QRandomGenerator rng(seed);
    QByteArray out;
    while (out.size() < size) {
        out += words[rng.bounded(11)];
        out += ' ';
    }
    out.truncate(size);
    return out;
}

// Sorted digests of every file under a folder: the same bytes, whatever the names.
QStringList digests(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(
            QCryptographicHash::hash(ArchiveBuilder::readFile(it.next()), QCryptographicHash::Md5)
                .toHex());
    out.sort();
    return out;
}

QStringList entryNames(const QString &archive)
{
    const AB::ToolResult r = AB::run("zipinfo", {"-1", archive});
    QStringList names = QString::fromUtf8(r.output).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// The method column of zipinfo's short listing, one per file entry.
QStringList methods(const QString &archive)
{
    const AB::ToolResult r = AB::run("zipinfo", {archive});
    QStringList out;
    for (const QString &line : QString::fromUtf8(r.output).split(u'\n')) {
        const QStringList cols = line.simplified().split(u' ');
        if (line.startsWith(u'-') && cols.size() > 5)
            out.append(cols[5]);
    }
    out.removeDuplicates();
    out.sort();
    return out;
}

bool peerTests(const QString &archive, const QString &password = {})
{
    QStringList args{"-tqq"};
    if (!password.isEmpty())
        args << "-P" << password;
    return AB::unzip(args << archive).exitCode == 0;
}

QStringList tempFilesIn(const QString &folder)
{
    return QDir(folder).entryList({"*.twtmp"}, QDir::Files | QDir::Hidden);
}

void setOld(const QString &path, time_t when)
{
    const struct utimbuf times
    {
        when, when
    };
    ::utime(QFile::encodeName(path).constData(), &times);
}

} // namespace

class TestZipControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesWithOptions_data();
    void writesWithOptions();
    void freshensAndUpdates();
    void comparesTimesWithEntries_data();
    void comparesTimesWithEntries();
    void deletesEntries();
    void deletesOnlyAddedSources();
    void asksAboutUnreadableFolder_data();
    void asksAboutUnreadableFolder();
    void fullDiskLeavesOriginal();
    void cancelLeavesOriginal();
    void writesThroughTempFolder();
    void skipsPipesInFolders();
    void asksBeforeChangingPreamble_data();
    void asksBeforeChangingPreamble();
    void repairsDamagedEntry();
    void repairsInTwoAttempts();
    void writesSplitSet();
    void writesSplitSetsOfAnySize_data();
    void writesSplitSetsOfAnySize();
    void writesAesEntries_data();
    void writesAesEntries();
    void rejectsBadParameters_data();
    void rejectsBadParameters();
    void keepsModeAndOwner_data();
    void keepsModeAndOwner();
    void refusesReadOnlyArchive_data();
    void refusesReadOnlyArchive();
    void refusesNonRegularArchive_data();
    void refusesNonRegularArchive();
    void movesAcrossFileSystems();
    void storesNamesThatAreNotUtf8();
    void deletesExactEntries_data();
    void deletesExactEntries();
    void deletesPastDisagreeingLocalHeader();
    void shortNamesAvoidStoredEntries_data();
    void shortNamesAvoidStoredEntries();

private:
    QString makeSource(const QString &root);

    QTemporaryDir work_;
};

void TestZipControl::initTestCase()
{
    if (!AB::toolAvailable("unzip") || !AB::toolAvailable("zipinfo"))
        QSKIP("unzip and zipinfo are needed");
    QVERIFY(work_.isValid());
}

// A source tree: text, random, empty, a non-ASCII name, a long name with a blank, and one
// file large enough to be deflated in chained pieces, half text and half random.
QString TestZipControl::makeSource(const QString &root)
{
    const QString src = root + "/src";
    QByteArray mixed = textLike(5 << 20, 7);
    mixed += ArchiveBuilder::randomBytes(5 << 20, 8);
    const bool ok = AB::writeFiles(src, {{"a.txt", textLike(20000, 1)},
                                         {"b.bin", ArchiveBuilder::randomBytes(300000, 2)},
                                         {"empty", {}},
                                         {"long file name.text", textLike(3000, 3)},
                                         {"sub/c.txt", textLike(9000, 4)},
                                         {QString::fromUtf8("sub/ünï.txt"), "unicode\n"},
                                         {"sub/deep/mixed.dat", mixed}});
    return ok ? src : QString();
}

void TestZipControl::writesWithOptions_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<bool>("noFolders");
    QTest::addColumn<bool>("shortNames");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("methods");

    const QStringList all = {"src/a.txt",
                             "src/b.bin",
                             "src/empty",
                             "src/long file name.text",
                             "src/sub/c.txt",
                             "src/sub/deep/mixed.dat",
                             QString::fromUtf8("src/sub/ünï.txt")};
    const QStringList top = {"src/a.txt", "src/b.bin", "src/empty", "src/long file name.text"};
    QTest::newRow("deflate, recursing") << 6 << true << false << false << ""
                                        << "" << all << QStringList{"defN", "stor"};
    QTest::newRow("level 0 stores") << 0 << true << false << false << ""
                                    << "" << all << QStringList{"stor"};
    QTest::newRow("level 9") << 9 << false << false << false << ""
                             << "" << top << QStringList{"defX", "stor"};
    QTest::newRow("level 10") << 10 << false << false << false << ""
                              << "" << top << QStringList{"defX", "stor"};
    QTest::newRow("password") << 6 << true << false << false << "s3cret pw"
                              << "" << all << QStringList{"defN", "stor"};
    QTest::newRow("comment") << 6 << false << false << false << ""
                             << "Made by a test." << top << QStringList{"defN", "stor"};
    QTest::newRow("no folder names") << 1 << true << true << false << ""
                                     << ""
                                     << QStringList{"a.txt",
                                                    "b.bin",
                                                    "c.txt",
                                                    "empty",
                                                    "long file name.text",
                                                    "mixed.dat",
                                                    QString::fromUtf8("ünï.txt")}
                                     << QStringList{"defF", "stor"};
    QTest::newRow("8.3 names") << 6 << true << false << true << ""
                               << "" << QStringList{"SRC/A.TXT",        "SRC/B.BIN",
                                                    "SRC/EMPTY",        "SRC/LONG_F~1.TEX",
                                                    "SRC/SUB/C.TXT",    "SRC/SUB/DEEP/MIXED.DAT",
                                                    "SRC/SUB/_N_~1.TXT"}
                               << QStringList{"defN", "stor"};
}

void TestZipControl::writesWithOptions()
{
    QFETCH(int, level);
    QFETCH(bool, recurse);
    QFETCH(bool, noFolders);
    QFETCH(bool, shortNames);
    QFETCH(QString, password);
    QFETCH(QString, comment);
    QFETCH(QStringList, names);
    QFETCH(QStringList, methods);

    QTemporaryDir dir;
    const QString src = makeSource(dir.path());
    QVERIFY(!src.isEmpty());
    const QString archive = dir.path() + "/out.zip";

    ZipControl dz;
    QList<int> percents;
    connect(&dz, &ZipControl::progress, this,
            [&](int, qint32 percent, int) { percents.append(percent); });
    QDir::setCurrent(dir.path());
    dz.set(Zip::SetComment, !comment.isEmpty());
    dz.set(Zip::CommentText, comment);
    dz.set(Zip::Encrypt, !password.isEmpty());
    dz.set(Zip::Password, password);
    dz.set(Zip::NameMode, shortNames ? 96 : 64);
    dz.set(Zip::Recurse, recurse);
    dz.set(Zip::NoFolderNames, noFolders);
    dz.set(Zip::SelectFiles, false);
    dz.set(Zip::FolderContent, true);
    dz.set(Zip::ItemList, "\"src/*.*\"");
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::Level, level);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::Success));

    QVERIFY(peerTests(archive, password));
    if (!password.isEmpty())
        QVERIFY(!peerTests(archive, "wrong"));
    QCOMPARE(entryNames(archive), names);
    QCOMPARE(::methods(archive), methods);
    if (!comment.isEmpty())
        QVERIFY(AB::unzip({"-z", archive}).output.contains(comment.toUtf8()));
    QVERIFY(!percents.isEmpty());
    QCOMPARE(percents.last(), 100);
    QVERIFY(std::is_sorted(percents.cbegin(), percents.cend()));

    // Same bytes back, through the peer.
    const QString out = dir.path() + "/x";
    QStringList args{"-qq"};
    if (!password.isEmpty())
        args << "-P" << password;
    QCOMPARE(AB::unzip(args << archive << "-d" << out).exitCode, 0);
    QStringList expected = digests(src);
    if (!recurse)
        expected = digests(src + "/../top");
    if (!recurse) {
        QDir().mkpath(dir.path() + "/top");
        for (const QString &name : QDir(src).entryList(QDir::Files))
            QFile::copy(src + "/" + name, dir.path() + "/top/" + name);
        expected = digests(dir.path() + "/top");
    }
    QCOMPARE(digests(out), expected);

    // Names outside ASCII carry the UTF-8 flag, plain ones do not.
    const int fd = ::open(QFile::encodeName(archive).constData(), O_RDONLY);
    struct stat st;
    ::fstat(fd, &st);
    int error = 0;
    const auto directory = readCentralDirectory(fd, std::uint64_t(st.st_size), &error);
    ::close(fd);
    QVERIFY(directory);
    for (const CdEntry &entry : directory->entries) {
        const bool ascii = !entry.rawName.contains(char(0xc3));
        QCOMPARE(entry.utf8Flag(), !ascii);
    }
}

void TestZipControl::freshensAndUpdates()
{
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"a.txt", "old a"}, {"b.txt", "old b"}}));
    const QString a = dir.path() + "/a.txt", b = dir.path() + "/b.txt", n = dir.path() + "/n.txt";
    const time_t past = time(nullptr) - 86400;
    setOld(a, past);
    setOld(b, past);
    const QString archive = dir.path() + "/f.zip";
    const QString items = QString("\"%1\" \"%2\" \"%3\"").arg(a, b, n);

    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::ItemList, QString("\"%1\" \"%2\"").arg(a, b));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);

    // a changes on disk, n appears; b stays as it was.
    QVERIFY(AB::writeFile(dir.path(), "a.txt", "new a"));
    QVERIFY(AB::writeFile(dir.path(), "n.txt", "new n"));
    dz.set(Zip::ItemList, items);
    dz.set(Zip::Action, Zip::Freshen);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(entryNames(archive), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(AB::unzip({"-p", archive, "a.txt"}).output, QByteArray("new a"));
    QCOMPARE(AB::unzip({"-p", archive, "b.txt"}).output, QByteArray("old b"));

    // Nothing newer now: nothing to do, and the archive is left alone.
    const QByteArray before = ArchiveBuilder::readFile(archive);
    dz.set(Zip::Action, Zip::Freshen);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::NothingToDo));
    QCOMPARE(ArchiveBuilder::readFile(archive), before);

    // With the comment flag, freshen replaces the comment even when no file is newer; the
    // items may be names that are no files at all (the host passes its display rows).
    dz.set(Zip::ItemList, "\"a.txt\" \"b.txt\"");
    dz.set(Zip::SetComment, true);
    dz.set(Zip::CommentText, "fresh comment");
    dz.set(Zip::Action, Zip::Freshen);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QVERIFY(AB::unzip({"-z", archive}).output.contains("fresh comment"));
    QCOMPARE(AB::unzip({"-p", archive, "b.txt"}).output, QByteArray("old b"));
    dz.set(Zip::SetComment, false);

    // Update adds the new file and keeps what is current.
    dz.set(Zip::ItemList, items);
    dz.set(Zip::Action, Zip::Update);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(entryNames(archive), (QStringList{"a.txt", "b.txt", "n.txt"}));
    QCOMPARE(AB::unzip({"-p", archive, "b.txt"}).output, QByteArray("old b"));
    QCOMPARE(AB::unzip({"-p", archive, "n.txt"}).output, QByteArray("new n"));
    QVERIFY(peerTests(archive));
    QVERIFY(AB::unzip({"-z", archive}).output.contains("fresh comment"));

    // Freshen needs an archive to freshen.
    dz.set(Zip::ArchivePath, dir.path() + "/none.zip");
    dz.set(Zip::Action, Zip::Freshen);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::MissingArchive));
}

void TestZipControl::comparesTimesWithEntries_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("later"); // seconds the file is newer than when it went in
    QTest::addColumn<bool>("replaced");
    QTest::newRow("freshen, 60 s newer") << int(Zip::Freshen) << 60 << true;
    QTest::newRow("freshen, as old") << int(Zip::Freshen) << 0 << false;
    QTest::newRow("update, 60 s newer") << int(Zip::Update) << 60 << true;
    QTest::newRow("update, as old") << int(Zip::Update) << 0 << false;
    QTest::newRow("update, older") << int(Zip::Update) << -60 << false;
}

void TestZipControl::comparesTimesWithEntries()
{
    QFETCH(int, action);
    QFETCH(int, later);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"t.txt", "first"}}));
    const QString file = dir.path() + "/t.txt";
    // An even second: entry times are kept to two seconds.
    const time_t when = (time(nullptr) - 86400) & ~time_t(1);
    setOld(file, when);
    const QString archive = dir.path() + "/t.zip";
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::ItemList, QString("\"%1\"").arg(file));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    const QByteArray before = ArchiveBuilder::readFile(archive);

    QVERIFY(AB::writeFile(dir.path(), "t.txt", "again"));
    setOld(file, when + later);
    dz.set(Zip::Action, action);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), replaced ? 0 : int(ZipCode::NothingToDo));
    QCOMPARE(AB::unzip({"-p", archive, "t.txt"}).output, QByteArray(replaced ? "again" : "first"));
    if (!replaced)
        QCOMPARE(ArchiveBuilder::readFile(archive), before);
}

void TestZipControl::deletesEntries()
{
    QTemporaryDir dir;
    QList<QPair<QString, QByteArray>> files;
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        const QString name = i < 5 ? QString("f%1.txt").arg(i) : QString("sub/g%1.log").arg(i);
        files.append(qMakePair(name, textLike(5000 + i, quint32(i))));
        names.append(name);
    }
    files.append(qMakePair(QString("my file.txt"), QByteArray("blank")));
    names.append("my file.txt");
    QVERIFY(AB::writeFiles(dir.path(), files));
    const QString archive = dir.path() + "/d.zip";
    QCOMPARE(AB::zipFiles(dir.path(), archive, names, {"-o"}).exitCode, 0);

    // Entries are copied as they are: the result is what the peer's delete makes.
    const QString peerCopy = dir.path() + "/peer.zip";
    QVERIFY(QFile::copy(archive, peerCopy));
    QCOMPARE(AB::zip({"-q", "-d", peerCopy, "f1.txt", "my file.txt", "sub/g5.log", "sub/g6.log",
                      "sub/g7.log", "sub/g8.log", "sub/g9.log"})
                 .exitCode,
             0);

    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, "\"f1.txt\" \"my file.txt\" sub/g?.lo*");
    dz.set(Zip::Action, Zip::Delete);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(entryNames(archive), (QStringList{"f0.txt", "f2.txt", "f3.txt", "f4.txt"}));
    QVERIFY(peerTests(archive));
    QCOMPARE(AB::unzip({"-p", archive, "f3.txt"}).output, files[3].second);
    QCOMPARE(ArchiveBuilder::readFile(archive), ArchiveBuilder::readFile(peerCopy));

    const QByteArray before = ArchiveBuilder::readFile(archive);
    dz.set(Zip::ItemList, "\"nothing.txt\"");
    dz.set(Zip::Action, Zip::Delete);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::NothingToDo));
    QCOMPARE(ArchiveBuilder::readFile(archive), before);

    // Deleting every entry leaves an empty archive, not a missing file.
    dz.set(Zip::ItemList, "\"*\"");
    dz.set(Zip::Action, Zip::Delete);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(ArchiveBuilder::readFile(archive).size(), 22); // the end record alone

    // Bytes put in front without moving the offsets: nothing is where the directory says, so
    // nothing may be copied by those offsets; the archive is refused and left as it is.
    const QByteArray shifted = QByteArray(500, 'J') + ArchiveBuilder::readFile(peerCopy);
    QVERIFY(AB::writeFile(dir.path(), "shifted.zip", shifted));
    dz.set(Zip::ArchivePath, dir.path() + "/shifted.zip");
    dz.set(Zip::ItemList, "\"f2.txt\"");
    dz.set(Zip::Action, Zip::Delete);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::StructureInvalid));
    QCOMPARE(ArchiveBuilder::readFile(dir.path() + "/shifted.zip"), shifted);

    dz.set(Zip::ArchivePath, dir.path() + "/none.zip");
    dz.set(Zip::Action, Zip::Delete);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::MissingArchive));
}

void TestZipControl::deletesOnlyAddedSources()
{
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"in/a.txt", "a"},
                                        {"in/b.txt", "b"},
                                        {"in/keep.log", "not selected"},
                                        {"in/d.txt", "d"}}));
    const QString in = dir.path() + "/in";
    const QString archive = in + "/own.zip"; // the archive lies among the files it takes
    ZipControl dz;
    QStringList asked;
    int reply = 1;
    QStringList askedAbout;
    connect(&dz, &ZipControl::question, this, [&](Zip::Question &q) {
        asked.append(q.message);
        if (q.kind == Zip::QuestionKind::Unreadable)
            askedAbout.append(q.path);
        q.title = "Tarnwick";
        q.reply = reply;
    });
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, QString("\"%1/*.txt\"").arg(in));
    dz.set(Zip::DeleteSources, true);
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(entryNames(archive), (QStringList{"a.txt", "b.txt", "d.txt"}));
    QVERIFY(!QFileInfo::exists(in + "/a.txt"));
    QVERIFY(!QFileInfo::exists(in + "/b.txt"));
    QVERIFY(QFileInfo::exists(in + "/keep.log"));
    QVERIFY(asked.isEmpty());

    // The archive named among the items never goes into itself, and is not deleted.
    dz.set(Zip::ItemList, QString("\"%1/*.*\"").arg(in));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(entryNames(archive), (QStringList{"a.txt", "b.txt", "d.txt", "keep.log"}));
    QVERIFY(QFileInfo::exists(archive));

    // A file that cannot be opened (here a link to nothing) is a question; No stops the run,
    // Yes leaves it out. Only what went in is deleted.
    QVERIFY(AB::writeFile(in, "c.txt", "c"));
    QVERIFY(QFile::link(in + "/gone", in + "/dangling.txt"));
    reply = -1;
    dz.set(Zip::ItemList, QString("\"%1/*.txt\"").arg(in));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::FileNotFound));
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].contains(in + "/dangling.txt"));
    QCOMPARE(askedAbout, QStringList{in + "/dangling.txt"});
    QVERIFY(QFileInfo::exists(in + "/c.txt"));
    reply = 1;
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(asked.size(), 2);
    QVERIFY(!QFileInfo::exists(in + "/c.txt"));
    QVERIFY(QFileInfo(in + "/dangling.txt").isSymLink()); // left out, so kept
    QVERIFY(entryNames(archive).contains("c.txt"));
    QVERIFY(!entryNames(archive).contains("dangling.txt"));
}

void TestZipControl::asksAboutUnreadableFolder_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no stops the run") << false;
    QTest::newRow("yes leaves it out") << true;
}

void TestZipControl::asksAboutUnreadableFolder()
{
    QFETCH(bool, yes);
    const QString driver = QCoreApplication::applicationDirPath() + "/twzip";
    if (!QFileInfo(driver).isExecutable())
        QSKIP("twzip is not built");
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"src/ok.txt", "ok"}, {"src/locked/in.txt", "in"}}));
    const QString locked = dir.path() + "/src/locked";
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(locked).constData(), 0755); });
    const QString archive = dir.path() + "/u.zip";

    // Root reads any folder: the driver runs as nobody, in a folder nobody may write.
    QProcess child;
    if (::geteuid() == 0) {
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        child.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    }
    QStringList args{"-e"};
    if (yes)
        args << "-y";
    child.start(driver, args << "add" << archive << dir.path() + "/src");
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(output.contains("question") && output.contains(locked), qPrintable(output));
    if (yes) {
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(entryNames(archive), QStringList{"src/ok.txt"});
    } else {
        QCOMPARE(child.exitCode(), int(ZipCode::FileNotFound));
        QVERIFY(!QFileInfo::exists(archive));
    }
}

void TestZipControl::fullDiskLeavesOriginal()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    QTemporaryDir dir;
    const QString disk = dir.path() + "/disk";
    QDir().mkpath(disk);
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("cannot mount a tmpfs here");
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(disk).constData(), 0); });

    QVERIFY(AB::writeFiles(dir.path(), {{"small.txt", textLike(10000, 5)},
                                        {"big.bin", ArchiveBuilder::randomBytes(2 << 20, 6)}}));
    const QString archive = disk + "/full.zip";
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::ItemList, QString("\"%1/small.txt\"").arg(dir.path()));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    const QByteArray original = ArchiveBuilder::readFile(archive);

    dz.set(Zip::ItemList, QString("\"%1/big.bin\"").arg(dir.path()));
    dz.set(Zip::DeleteSources, true);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::WriteFailure));
    QCOMPARE(ArchiveBuilder::readFile(archive), original);
    QCOMPARE(tempFilesIn(disk), QStringList{});
    QVERIFY(QFileInfo::exists(dir.path() + "/big.bin")); // it never went in
}

void TestZipControl::cancelLeavesOriginal()
{
    QTemporaryDir dir;
    QList<QPair<QString, QByteArray>> files;
    for (int i = 0; i < 24; ++i)
        files.append(qMakePair(QString("in/f%1.txt").arg(i), textLike(1 << 20, quint32(20 + i))));
    QVERIFY(AB::writeFiles(dir.path(), files));
    QVERIFY(AB::writeFile(dir.path(), "first.txt", "first"));
    const QString archive = dir.path() + "/c.zip";
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, QString("\"%1/first.txt\"").arg(dir.path()));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    const QByteArray original = ArchiveBuilder::readFile(archive);

    connect(&dz, &ZipControl::itemProgress, &dz, [&dz] { dz.requestCancel(); });
    dz.set(Zip::ItemList, QString("\"%1/in\"").arg(dir.path()));
    dz.set(Zip::Level, 10);
    dz.set(Zip::DeleteSources, true);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::Cancelled));
    QCOMPARE(ArchiveBuilder::readFile(archive), original);
    QCOMPARE(tempFilesIn(dir.path()), QStringList{});
    QCOMPARE(QDir(dir.path() + "/in").entryList(QDir::Files).size(), 24);
}

void TestZipControl::writesThroughTempFolder()
{
    QTemporaryDir dir, temp;
    QVERIFY(AB::writeFiles(dir.path(), {{"t.txt", textLike(4000, 11)}}));
    const QString archive = dir.path() + "/t.zip";
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::UseTempFolder, true);
    dz.set(Zip::TempFolder, temp.path());
    dz.set(Zip::ItemList, QString("\"%1/t.txt\"").arg(dir.path()));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QVERIFY(peerTests(archive));
    QCOMPARE(tempFilesIn(dir.path()), QStringList{});
    QCOMPARE(tempFilesIn(temp.path()), QStringList{});

    dz.set(Zip::TempFolder, dir.path() + "/no such folder");
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::TempFileFailure));
}

void TestZipControl::skipsPipesInFolders()
{
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"src/a.txt", "a"}, {"src/sub/b.txt", "b"}}));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.path() + "/src/pipe").constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(dir.path() + "/src/sub/pipe2").constData(), 0600), 0);
    const QString archive = dir.path() + "/p.zip";
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::Recurse, true);
    dz.set(Zip::ItemList, QString("\"%1/src\"").arg(dir.path()));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(entryNames(archive), (QStringList{"src/a.txt", "src/sub/b.txt"}));
}

void TestZipControl::asksBeforeChangingPreamble_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("reply");
    QTest::newRow("self-extractor, yes") << "setup.exe" << 1;
    QTest::newRow("zip with junk, no") << "odd.zip" << -1;
}

void TestZipControl::asksBeforeChangingPreamble()
{
    QFETCH(QString, name);
    QFETCH(int, reply);
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"one.txt", "one"}, {"two.txt", "two"}}));
    const QString plain = dir.path() + "/plain.zip";
    QCOMPARE(AB::zipFiles(dir.path(), plain, {"one.txt"}).exitCode, 0);
    const QByteArray stub = ArchiveBuilder::randomBytes(4096, 12);
    const QString archive = dir.path() + "/" + name;
    QVERIFY(AB::writeFile(dir.path(), name, stub + ArchiveBuilder::readFile(plain)));
    QCOMPARE(AB::zip({"-A", "-q", archive}).exitCode, 0); // offsets count the stub
    const QByteArray before = ArchiveBuilder::readFile(archive);

    ZipControl dz;
    QList<Zip::Question> asked;
    connect(&dz, &ZipControl::question, this, [&](Zip::Question &q) {
        asked.append(q);
        q.title = "Tarnwick";
        q.reply = reply;
    });
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, QString("\"%1/two.txt\"").arg(dir.path()));
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::Action, Zip::Add);

    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].message.contains("has a preamble"));
    QCOMPARE(asked[0].message.contains("EXE"), name.endsWith(".exe"));
    if (reply == 1) {
        QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
        QCOMPARE(ArchiveBuilder::readFile(archive).left(stub.size()), stub);
        QVERIFY(peerTests(archive));
        QCOMPARE(entryNames(archive), (QStringList{"one.txt", "two.txt"}));
    } else {
        QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::NotCompleted));
        QCOMPARE(ArchiveBuilder::readFile(archive), before);
    }
}

void TestZipControl::repairsDamagedEntry()
{
    QTemporaryDir dir;
    const QByteArray good = textLike(30000, 13);
    QVERIFY(AB::writeFiles(dir.path(), {{"good.txt", good}, {"bad.txt", textLike(30000, 14)}}));
    const QString archive = dir.path() + "/r.zip";
    QCOMPARE(AB::zipFiles(dir.path(), archive, {"good.txt", "bad.txt"}).exitCode, 0);

    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::RepairFirst, true);
    const QByteArray intact = ArchiveBuilder::readFile(archive);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(ArchiveBuilder::readFile(archive), intact); // nothing to mend, nothing written

    // Damage the middle of the second entry's data.
    QByteArray bytes = intact;
    const qsizetype at = bytes.indexOf("bad.txt") + 2000;
    bytes[at] = char(bytes[at] ^ 0x55);
    QVERIFY(AB::writeFile(dir.path(), "r.zip", bytes));
    QVERIFY(!peerTests(archive));
    // The strict pass finds the entry and writes nothing; the recovery leaves it out, names it
    // and keeps the original beside the archive.
    dz.set(Zip::RepairFirst, true);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::ArchiveInvalid));
    QCOMPARE(ArchiveBuilder::readFile(archive), bytes);
    QCOMPARE(dz.lastRepair().damaged.size(), 1);
    dz.set(Zip::RepairSecond, true);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QVERIFY(peerTests(archive));
    QCOMPARE(entryNames(archive), QStringList{"good.txt"});
    QCOMPARE(AB::unzip({"-p", archive, "good.txt"}).output, good);
    const RepairOutcome outcome = dz.lastRepair();
    QCOMPARE(outcome.recovered, 1);
    QCOMPARE(outcome.damaged.size(), 1);
    QCOMPARE(outcome.damaged.first().name, QString("bad.txt"));
    QCOMPARE(outcome.originalKeptAs, dir.path() + "/r.damaged.zip");
    QCOMPARE(ArchiveBuilder::readFile(outcome.originalKeptAs), bytes);

    // The flags served that repair; the next action 4 adds again.
    QCOMPARE(dz.get(Zip::RepairFirst).toBool(), false);
    QCOMPARE(dz.get(Zip::RepairSecond).toBool(), false);
    dz.set(Zip::ItemList, QString("\"%1/bad.txt\"").arg(dir.path()));
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(entryNames(archive), (QStringList{"bad.txt", "good.txt"}));
}

void TestZipControl::repairsInTwoAttempts()
{
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"a.txt", textLike(5000, 17)}, {"b.txt", "b"}}));
    const QString archive = dir.path() + "/two.zip";
    QCOMPARE(AB::zipFiles(dir.path(), archive, {"a.txt", "b.txt"}).exitCode, 0);
    // The first local header's name no longer matches the directory.
    QByteArray bytes = ArchiveBuilder::readFile(archive);
    QCOMPARE(bytes.mid(30, 5), QByteArray("a.txt"));
    bytes[30] = 'A';
    QVERIFY(AB::writeFile(dir.path(), "two.zip", bytes));
    QVERIFY(!peerTests(archive));

    // As the host runs it: a strict first attempt, then the lenient one.
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::RepairFirst, true);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), int(ZipCode::StructureInvalid));
    QCOMPARE(ArchiveBuilder::readFile(archive), bytes);
    dz.set(Zip::RepairSecond, true);
    dz.set(Zip::Action, 4);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QVERIFY(peerTests(archive));
    QCOMPARE(entryNames(archive), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(dz.lastRepair().recovered, 2);
    QVERIFY(dz.lastRepair().damaged.isEmpty());
}

void TestZipControl::writesSplitSet()
{
    QTemporaryDir dir;
    const QByteArray noise = ArchiveBuilder::randomBytes(3 << 20, 15);
    QVERIFY(AB::writeFiles(
        dir.path(),
        {{"in/noise.bin", noise}, {"in/a.txt", textLike(200000, 16)}, {"in/b.txt", "b"}}));
    const QString archive = dir.path() + "/set.zip";
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, QString("\"%1/in/*.*\"").arg(dir.path()));
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::SetComment, true);
    dz.set(Zip::CommentText, "split");
    // What the host stores: the property's value with its top bit set.
    dz.set(Zip::MultiVolume, qint16(dz.get(Zip::MultiVolume).toInt() + -32768));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);

    const QStringList volumes = QDir(dir.path()).entryList({"set.z*"}, QDir::Files, QDir::Name);
    QCOMPARE(volumes, (QStringList{"set.z01", "set.z02", "set.zip"}));
    for (const QString &v : volumes)
        QVERIFY(QFileInfo(dir.path() + "/" + v).size() <= 1457664);
    QCOMPARE(QFileInfo(dir.path() + "/set.z01").size(), 1457664);
    QCOMPARE(ArchiveBuilder::readFile(dir.path() + "/set.z01").left(4),
             QByteArray("PK\x07\x08", 4));
    QCOMPARE(tempFilesIn(dir.path()), QStringList{});

    if (AB::toolAvailable("7zz"))
        QCOMPARE(AB::sevenZip({"t", "-bd", archive}).exitCode, 0);
    // The peer joins the set back into one archive, which must be whole.
    const QString joined = dir.path() + "/joined.zip";
    QCOMPARE(AB::zip({"-q", "-s", "0", archive, "--out", joined}).exitCode, 0);
    QVERIFY(peerTests(joined));
    QCOMPARE(AB::unzip({"-p", joined, "noise.bin"}).output, noise);
    QVERIFY(AB::unzip({"-z", joined}).output.contains("split"));
}

void TestZipControl::writesSplitSetsOfAnySize_data()
{
    QTest::addColumn<qint64>("volumeSize");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("volumes"); // 0: more than 99
    // Pieces of 50000 random bytes and a little text. Info-ZIP's join (zip 3.0) loses data of an
    // entry that spans more than a few volumes: no piece does here.
    QTest::newRow("64 KiB") << qint64(65536) << 6 << 5;
    QTest::newRow("100 KiB") << qint64(102400) << 6 << 3;
    QTest::newRow("80000 bytes") << qint64(80000) << 6 << 4;
    QTest::newRow("64 KiB, past name.z99") << qint64(65536) << 140 << 0;
}

void TestZipControl::writesSplitSetsOfAnySize()
{
    QFETCH(qint64, volumeSize);
    QFETCH(int, pieces);
    QFETCH(int, volumes);
    QTemporaryDir dir;
    QList<QPair<QString, QByteArray>> files{{"in/a.txt", textLike(5000, 22)}};
    for (int i = 1; i <= pieces; ++i)
        files.append(
            {QString("in/noise%1.bin").arg(i), ArchiveBuilder::randomBytes(50000, 20 + i)});
    QVERIFY(AB::writeFiles(dir.path(), files));
    const QString archive = dir.path() + "/set.zip";
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, QString("\"%1/in/*.*\"").arg(dir.path()));
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::MultiVolume, -32768);
    dz.set(Zip::VolumeSize, volumeSize);
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);

    const QStringList written = QDir(dir.path()).entryList({"set.z*"}, QDir::Files, QDir::Name);
    if (volumes > 0) {
        QCOMPARE(written.size(), volumes);
    } else {
        QVERIFY(written.size() > 99);
        QVERIFY(written.contains("set.z99") && written.contains("set.z100"));
    }
    QCOMPARE(written.last(), QString("set.zip"));
    QCOMPARE(QFileInfo(dir.path() + "/set.z01").size(), volumeSize);
    for (const QString &v : written)
        QVERIFY(QFileInfo(dir.path() + "/" + v).size() <= volumeSize);

    if (AB::toolAvailable("7zz"))
        QCOMPARE(AB::sevenZip({"t", "-bd", archive}).exitCode, 0);
    const QString joined = dir.path() + "/joined.zip";
    QCOMPARE(AB::zip({"-q", "-s", "0", archive, "--out", joined}).exitCode, 0);
    QVERIFY(peerTests(joined));
    for (const auto &[name, data] : files)
        QCOMPARE(AB::unzip({"-p", joined, name.mid(3)}).output, data);

    // And our own reading of the set.
    UnzipControl duz;
    duz.set(Unzip::ArchivePath, archive);
    duz.set(Unzip::EntrySpec, "*.*");
    duz.set(Unzip::AllSelected, true);
    duz.set(Unzip::TestMode, true);
    duz.set(Unzip::Action, Unzip::Extract);
    QCOMPARE(duz.get(Unzip::ResultCode).toInt(), 0);
}

void TestZipControl::writesAesEntries_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("realMethod");
    QTest::newRow("deflated") << 6 << false << 8;
    QTest::newRow("stored") << 0 << false << 0;
    QTest::newRow("deflated, split") << 6 << true << 8;
}

// AE-2 entries as 7-Zip writes them: method 99, field 0x9901 (vendor version 2, "AE",
// strength 3, the real method) and no CRC; read by the peers and by our own extraction.
void TestZipControl::writesAesEntries()
{
    QFETCH(int, level);
    QFETCH(bool, split);
    QFETCH(int, realMethod);
    QTemporaryDir dir;
    // Small enough for Info-ZIP's join to take a split set of it whole.
    const QByteArray big = textLike(100000, 31) + ArchiveBuilder::randomBytes(50000, 32);
    QVERIFY(AB::writeFiles(dir.path(), {{"in/big.dat", big}, {"in/tiny.txt", "tiny"}}));
    const QString archive = dir.path() + "/aes.zip";
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, QString("\"%1/in/*.*\"").arg(dir.path()));
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::Level, level);
    dz.set(Zip::Encrypt, true);
    dz.set(Zip::Password, "PASS word");
    dz.set(Zip::EncryptMethod, Zip::Aes256Encryption);
    if (split) {
        dz.set(Zip::MultiVolume, -32768);
        dz.set(Zip::VolumeSize, 65536);
    }
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);

    QString single = archive;
    if (split) {
        single = dir.path() + "/joined.zip";
        QCOMPARE(AB::zip({"-q", "-s", "0", archive, "--out", single}).exitCode, 0);
    }
    const QByteArray bytes = ArchiveBuilder::readFile(single);
    const int fd = ::open(QFile::encodeName(single).constData(), O_RDONLY);
    int error = 0;
    const auto directory = readCentralDirectory(fd, std::uint64_t(bytes.size()), &error);
    ::close(fd);
    QVERIFY(directory);
    QCOMPARE(directory->entries.size(), std::size_t(2));
    qsizetype record = bytes.indexOf("PK\x01\x02");
    for (const CdEntry &entry : directory->entries) {
        QVERIFY(entry.encrypted());
        QCOMPARE(int(entry.method), 99);
        QCOMPARE(int(entry.aesStrength), 3);
        QCOMPARE(int(entry.aesMethod), realMethod);
        QCOMPARE(entry.crc, 0u);
        const qsizetype local = qsizetype(entry.localHeaderOffset);
        QCOMPARE(bytes.mid(local + 14, 4), QByteArray(4, '\0'));
        // The field itself: tag, size 7, vendor version 2, "AE", strength, method.
        const int nameLength = quint8(bytes[record + 28]) | quint8(bytes[record + 29]) << 8;
        const QByteArray field = QByteArray("\x01\x99\x07\x00\x02\x00"
                                            "AE\x03",
                                            9) +
                                 char(realMethod) + '\0';
        const QByteArray extra = bytes.mid(record + 46 + nameLength, 64);
        QVERIFY2(extra.contains(field), extra.toHex().constData());
        record = bytes.indexOf("PK\x01\x02", record + 4);
    }

    if (AB::toolAvailable("7zz")) {
        QCOMPARE(AB::sevenZip({"t", "-bd", "-pPASS word", archive}).exitCode, 0);
        QVERIFY(AB::sevenZip({"t", "-bd", "-pwrong", archive}).exitCode != 0);
    }
    if (AB::toolAvailable("bsdtar")) {
        const QString out = dir.path() + "/bsdtar";
        QVERIFY(QDir().mkpath(out));
        QCOMPARE(AB::bsdtar({"-x", "--passphrase", "PASS word", "-f", single}, out).exitCode, 0);
        QCOMPARE(ArchiveBuilder::readFile(out + "/big.dat"), big);
        QCOMPARE(ArchiveBuilder::readFile(out + "/tiny.txt"), QByteArray("tiny"));
    }

    const QString out = dir.path() + "/ours";
    UnzipControl duz;
    duz.set(Unzip::ArchivePath, archive);
    duz.set(Unzip::Destination, out);
    duz.set(Unzip::EntrySpec, "*.*");
    duz.set(Unzip::AllSelected, true);
    duz.set(Unzip::UseDecryptCode, true);
    duz.set(Unzip::DecryptCode, "PASS word");
    duz.set(Unzip::Action, Unzip::Extract);
    QCOMPARE(duz.get(Unzip::ResultCode).toInt(), 0);
    QCOMPARE(ArchiveBuilder::readFile(out + "/big.dat"), big);
    QCOMPARE(ArchiveBuilder::readFile(out + "/tiny.txt"), QByteArray("tiny"));
}

void TestZipControl::rejectsBadParameters_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("code");
    QTest::newRow("unknown action")
        << int(Zip::Recurse) << QVariant(false) << 7 << int(ZipCode::InvalidParameters);
    QTest::newRow("level 11") << int(Zip::Level) << QVariant(11) << int(Zip::Add)
                              << int(ZipCode::InvalidParameters);
    QTest::newRow("encrypt without password")
        << int(Zip::Encrypt) << QVariant(true) << int(Zip::Add) << int(ZipCode::InvalidParameters);
    QTest::newRow("unknown encryption method") << int(Zip::EncryptMethod) << QVariant(2)
                                               << int(Zip::Add) << int(ZipCode::InvalidParameters);
    QTest::newRow("volume under 64 KB") << int(Zip::VolumeSize) << QVariant(65535) << int(Zip::Add)
                                        << int(ZipCode::InvalidParameters);
    QTest::newRow("volume over 4 GB") << int(Zip::VolumeSize) << QVariant(qint64(1) << 32)
                                      << int(Zip::Add) << int(ZipCode::InvalidParameters);
    QTest::newRow("missing file") << int(Zip::ItemList) << QVariant("\"/no/such/file.txt\"")
                                  << int(Zip::Add) << int(ZipCode::FileNotFound);
    QTest::newRow("not an archive") << int(Zip::ArchivePath) << QVariant("NOTZIP") << int(Zip::Add)
                                    << int(ZipCode::StructureInvalid);
}

void TestZipControl::rejectsBadParameters()
{
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QFETCH(int, action);
    QFETCH(int, code);
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"x.txt", "x"}, {"NOTZIP", "plain text, no archive"}}));
    ZipControl dz;
    dz.set(Zip::ArchivePath, dir.path() + "/p.zip");
    dz.set(Zip::ItemList, QString("\"%1/x.txt\"").arg(dir.path()));
    if (property == Zip::ArchivePath)
        value = dir.path() + "/" + value.toString();
    dz.set(Zip::Property(property), value);
    dz.set(Zip::Action, action);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), code);
    QVERIFY(!QFileInfo::exists(dir.path() + "/p.zip"));
    QCOMPARE(ArchiveBuilder::readFile(dir.path() + "/NOTZIP"),
             QByteArray("plain text, no archive"));
}

namespace {

// An archive of a.txt and b.txt, with c.txt beside it to add.
QString twoEntryArchive(const QString &folder)
{
    if (!AB::writeFiles(folder, {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}))
        return {};
    const QString archive = folder + "/m.zip";
    return AB::zipFiles(folder, archive, {"a.txt", "b.txt"}).exitCode == 0 ? archive : QString();
}

// One of the three actions that rewrite an archive, as the host starts it.
int rewrite(ZipControl &dz, const QString &archive, const QString &action)
{
    dz.set(Zip::ArchivePath, archive);
    if (action == "add") {
        dz.set(Zip::NoFolderNames, true);
        dz.set(Zip::ItemList, QString("\"%1/c.txt\"").arg(QFileInfo(archive).path()));
        dz.set(Zip::Action, Zip::Add);
    } else if (action == "delete") {
        dz.set(Zip::ItemList, "\"a.txt\"");
        dz.set(Zip::Action, Zip::Delete);
    } else {
        dz.set(Zip::SetComment, true);
        dz.set(Zip::CommentText, "a new comment");
        dz.set(Zip::ItemList, "\"a.txt\" \"b.txt\"");
        dz.set(Zip::Action, Zip::Freshen);
    }
    return dz.get(Zip::ResultCode).toInt();
}

struct stat statOf(const QString &path)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

void TestZipControl::refusesNonRegularArchive_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<QString>("action");
    for (const QString &thing : NonRegularFiles::kinds())
        for (const char *action : {"add", "delete", "comment"})
            QTest::addRow("%s, %s", qPrintable(thing), action) << thing << QString(action);
}

// A pipe, socket, device or folder named as the archive: refused at once, nothing written
// beside it, and the detail says which path was no file.
void TestZipControl::refusesNonRegularArchive()
{
    QFETCH(QString, thing);
    QFETCH(QString, action);
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"c.txt", "c"}}));
    const QString archive = NonRegularFiles::make(dir.path(), thing);
    QVERIFY(!archive.isEmpty());
    QElapsedTimer clock;
    clock.start();
    ZipControl dz;
    QCOMPARE(rewrite(dz, archive, action), int(ZipCode::StructureInvalid));
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(dz.lastFailure().path, archive);
    QVERIFY(dz.lastFailure().notRegularFile);
    QCOMPARE(tempFilesIn(dir.path()), QStringList{});
}

void TestZipControl::keepsModeAndOwner_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("mode");
    QTest::newRow("add, 0644") << "add" << 0644;
    QTest::newRow("add, 0600") << "add" << 0600;
    QTest::newRow("delete, 0600") << "delete" << 0600;
    QTest::newRow("delete, 0640") << "delete" << 0640;
    QTest::newRow("comment, 0644") << "comment" << 0644;
    QTest::newRow("comment, 0600") << "comment" << 0600;
}

void TestZipControl::keepsModeAndOwner()
{
    QFETCH(QString, action);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString archive = twoEntryArchive(dir.path());
    QVERIFY(!archive.isEmpty());
    const QByteArray path = QFile::encodeName(archive);
    QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
    // Root can hand the archive to another user, as when it changes a user's file.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
    const struct stat before = statOf(archive);
    const QByteArray bytes = ArchiveBuilder::readFile(archive);

    ZipControl dz;
    QCOMPARE(rewrite(dz, archive, action), 0);
    QVERIFY(ArchiveBuilder::readFile(archive) != bytes);
    QVERIFY(peerTests(archive));
    const struct stat after = statOf(archive);
    QCOMPARE(after.st_mode & 07777, mode_t(mode));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void TestZipControl::refusesReadOnlyArchive_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("add") << "add";
    QTest::newRow("delete") << "delete";
    QTest::newRow("comment") << "comment";
}

void TestZipControl::refusesReadOnlyArchive()
{
    QFETCH(QString, action);
    QTemporaryDir dir;
    const QString archive = twoEntryArchive(dir.path());
    QVERIFY(!archive.isEmpty());
    QCOMPARE(::chmod(QFile::encodeName(archive).constData(), 0444), 0);
    const QByteArray bytes = ArchiveBuilder::readFile(archive);
    const struct stat before = statOf(archive);

    ZipControl dz;
    QCOMPARE(rewrite(dz, archive, action), int(ZipCode::CreateFailed));
    QCOMPARE(ArchiveBuilder::readFile(archive), bytes);
    const struct stat after = statOf(archive);
    QCOMPARE(after.st_ino, before.st_ino); // the same file, not a copy put in its place
    QCOMPARE(after.st_mode & 07777, mode_t(0444));
    QCOMPARE(tempFilesIn(dir.path()), QStringList{});
}

void TestZipControl::movesAcrossFileSystems()
{
    QTemporaryDir dir;
    const QString archive = twoEntryArchive(dir.path());
    QVERIFY(!archive.isEmpty());
    QString other;
    for (const QString &candidate : {QStringLiteral("/dev/shm"), QStringLiteral("/tmp")}) {
        if (QFileInfo(candidate).isDir() && QFileInfo(candidate).isWritable() &&
            statOf(candidate).st_dev != statOf(dir.path()).st_dev) {
            other = candidate;
            break;
        }
    }
    if (other.isEmpty())
        QSKIP("no writable folder on another file system");
    QTemporaryDir temp(other + "/tw-XXXXXX");
    QVERIFY(temp.isValid());
    QCOMPARE(::chmod(QFile::encodeName(archive).constData(), 0640), 0);

    ZipControl dz;
    dz.set(Zip::UseTempFolder, true);
    dz.set(Zip::TempFolder, temp.path());
    QCOMPARE(rewrite(dz, archive, "add"), 0);
    QCOMPARE(entryNames(archive), (QStringList{"a.txt", "b.txt", "c.txt"}));
    QVERIFY(peerTests(archive));
    QCOMPARE(statOf(archive).st_mode & 07777, mode_t(0640));
    QCOMPARE(tempFilesIn(dir.path()), QStringList{});
    QCOMPARE(tempFilesIn(temp.path()), QStringList{});

    QCOMPARE(rewrite(dz, archive, "delete"), 0);
    QCOMPARE(entryNames(archive), (QStringList{"b.txt", "c.txt"}));
    QVERIFY(peerTests(archive));
    QCOMPARE(tempFilesIn(dir.path()), QStringList{});
    QCOMPARE(tempFilesIn(temp.path()), QStringList{});
}

void TestZipControl::storesNamesThatAreNotUtf8()
{
    // Names in a legacy encoding, a file's and a folder's, written by bytes: Qt cannot name them.
    QTemporaryDir dir;
    const QByteArray src = QFile::encodeName(dir.path()) + "/src";
    const QByteArray file = QByteArray("caf\xe9.txt");
    const QByteArray folder = QByteArray("d\xf8r");
    QVERIFY(AB::writeFiles(dir.path(), {{"src/ok.txt", "ok"}}));
    QCOMPARE(::mkdir((src + '/' + folder).constData(), 0755), 0);
    const QByteArray out = QFile::encodeName(dir.path()) + "/out/src";
    // QTemporaryDir cannot name them either, so they go by bytes too.
    const auto removeRaw = qScopeGuard([&] {
        for (const QByteArray &base : {src, out}) {
            ::unlink((base + '/' + file).constData());
            ::unlink((base + '/' + folder + "/in.txt").constData());
            ::rmdir((base + '/' + folder).constData());
        }
    });
    for (const QByteArray &path : {src + '/' + file, src + '/' + folder + "/in.txt"}) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, path.constData(), size_t(path.size())), ssize_t(path.size()));
        ::close(fd);
    }

    const QString archive = dir.path() + "/raw.zip";
    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::Recurse, true);
    dz.set(Zip::SelectFiles, false);
    dz.set(Zip::FolderContent, true);
    dz.set(Zip::ItemList, QString("\"%1/src/*.*\"").arg(dir.path()));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QVERIFY(peerTests(archive));

    // The bytes as they are, without the UTF-8 flag; the data is the file's own.
    const int fd = ::open(QFile::encodeName(archive).constData(), O_RDONLY);
    int error = 0;
    const auto directory = readCentralDirectory(fd, std::uint64_t(statOf(archive).st_size), &error);
    ::close(fd);
    QVERIFY(directory);
    QList<QByteArray> names;
    for (const CdEntry &entry : directory->entries) {
        names.append(entry.rawName);
        QCOMPARE(entry.utf8Flag(), false);
    }
    std::sort(names.begin(), names.end());
    QCOMPARE(names, (QList<QByteArray>{"src/" + file, "src/" + folder + "/in.txt", "src/ok.txt"}));
    QCOMPARE(AB::unzip({"-p", archive, "src/ok.txt"}).output, QByteArray("ok"));
    QCOMPARE(AB::unzip({"-qq", archive, "-d", dir.path() + "/out"}).exitCode, 0);
    const QByteArray back = out + '/' + folder + "/in.txt";
    char data[256] = {};
    const int in = ::open(back.constData(), O_RDONLY);
    QVERIFY(in >= 0);
    const ssize_t n = ::read(in, data, sizeof data);
    ::close(in);
    QCOMPARE(QByteArray(data, int(n)), src + '/' + folder + "/in.txt");

    // Adding them again replaces them, as any name does.
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QCOMPARE(entryNames(archive).size(), 3);
}

void TestZipControl::shortNamesAvoidStoredEntries_data()
{
    QTest::addColumn<QString>("firstBy"); // who stored the first file: "us" (8.3) or "zip"
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second"); // added in a later run, with 8.3 names
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("secondAt"); // the entry holding the second file
    QTest::addColumn<QString>("firstAt");  // the entry still holding the first, if any

    const QString doc = "ThisIsALongFileName.document.txt";
    const QString other = "ThisIsALongFileName.other.txt";
    QTest::newRow("ours, another long name")
        << "us" << doc << other << QStringList{"THISIS~1.TXT", "THISIS~2.TXT"} << "THISIS~2.TXT"
        << "THISIS~1.TXT";
    QTest::newRow("ours, the same file again")
        << "us" << doc << doc << QStringList{"THISIS~1.TXT"} << "THISIS~1.TXT"
        << "";
    QTest::newRow("foreign entry of that short name")
        << "zip"
        << "THISIS~1.TXT" << other << QStringList{"THISIS~1.TXT", "THISIS~2.TXT"} << "THISIS~2.TXT"
        << "THISIS~1.TXT";
    QTest::newRow("foreign entry of the exact name")
        << "zip"
        << "README.TXT"
        << "readme.txt" << QStringList{"README.TXT"} << "README.TXT"
        << "";
}

void TestZipControl::shortNamesAvoidStoredEntries()
{
    QFETCH(QString, firstBy);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, names);
    QFETCH(QString, secondAt);
    QFETCH(QString, firstAt);
    QTemporaryDir one, two;
    QVERIFY(AB::writeFile(one.path(), first, "first run"));
    QVERIFY(AB::writeFile(two.path(), second, "second run"));
    const QString archive = one.path() + "/short.zip";

    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::NoFolderNames, true);
    dz.set(Zip::NameMode, 96);
    if (firstBy == "us") {
        dz.set(Zip::ItemList, QString("\"%1/%2\"").arg(one.path(), first));
        dz.set(Zip::Action, Zip::Add);
        QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    } else {
        QCOMPARE(AB::zipFiles(one.path(), archive, {first}).exitCode, 0);
    }
    dz.set(Zip::ItemList, QString("\"%1/%2\"").arg(two.path(), second));
    dz.set(Zip::Action, Zip::Add);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);

    QVERIFY(peerTests(archive));
    QCOMPARE(entryNames(archive), names);
    QCOMPARE(AB::unzip({"-p", archive, secondAt}).output, QByteArray("second run"));
    if (!firstAt.isEmpty())
        QCOMPARE(AB::unzip({"-p", archive, firstAt}).output, QByteArray("first run"));
}

namespace {

// Five entries whose names the item list cannot give alone: wildcards, a double quote, letter
// case twins, and two entries of one name ("twin.txt", made from "twi2.txt" after zipping).
QString awkwardArchive(const QString &folder)
{
    const QString archive = folder + "/awkward.zip";
    if (!AB::writeFiles(folder, {{"a*.txt", "star"},
                                 {"ab.txt", "ab"},
                                 {"say\"hi\".txt", "quote"},
                                 {"Read.me", "upper"},
                                 {"read.me", "lower"},
                                 {"twin.txt", "first twin"},
                                 {"twi2.txt", "second twin"}}) ||
        AB::zipFiles(
            folder, archive,
            {"a*.txt", "ab.txt", "say\"hi\".txt", "Read.me", "read.me", "twin.txt", "twi2.txt"},
            {"-nw"})
                .exitCode != 0)
        return {};
    QByteArray bytes = AB::readFile(archive);
    bytes.replace("twi2.txt", "twin.txt");
    return AB::writeFile(folder, "awkward.zip", bytes) ? archive : QString();
}

} // namespace

void TestZipControl::deletesExactEntries_data()
{
    QTest::addColumn<Zip::EntryNames>("exact");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("left"); // the contents of the entries left, in order
    const QStringList all = {"star", "ab", "quote", "upper", "lower", "first twin", "second twin"};
    QTest::newRow("a star is a letter")
        << Zip::EntryNames{{"a*.txt", 0}} << 0
        << QStringList{"ab", "quote", "upper", "lower", "first twin", "second twin"};
    QTest::newRow("a double quote is a letter")
        << Zip::EntryNames{{"say\"hi\".txt", 0}} << 0
        << QStringList{"star", "ab", "upper", "lower", "first twin", "second twin"};
    QTest::newRow("letter case counts")
        << Zip::EntryNames{{"read.me", 0}} << 0
        << QStringList{"star", "ab", "quote", "upper", "first twin", "second twin"};
    QTest::newRow("first twin") << Zip::EntryNames{{"twin.txt", 0}} << 0
                                << QStringList{"star",  "ab",    "quote",
                                               "upper", "lower", "second twin"};
    QTest::newRow("second twin") << Zip::EntryNames{{"twin.txt", 1}} << 0
                                 << QStringList{"star",  "ab",    "quote",
                                                "upper", "lower", "first twin"};
    QTest::newRow("both twins and a star")
        << Zip::EntryNames{{"twin.txt", 1}, {"a*.txt", 0}, {"twin.txt", 0}} << 0
        << QStringList{"ab", "quote", "upper", "lower"};
    QTest::newRow("no such entry")
        << Zip::EntryNames{{"a?.txt", 0}, {"twin.txt", 2}} << int(ZipCode::NothingToDo) << all;
}

void TestZipControl::deletesExactEntries()
{
    QFETCH(Zip::EntryNames, exact);
    QFETCH(int, code);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    const QString archive = awkwardArchive(dir.path());
    QVERIFY(!archive.isEmpty());

    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, "\"*\""); // the exact names hold over the item list
    dz.set(Zip::ExactEntries, QVariant::fromValue(exact));
    dz.set(Zip::Action, Zip::Delete);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), code);
    QVERIFY(peerTests(archive));

    int error = 0;
    const int fd = ::open(QFile::encodeName(archive).constData(), O_RDONLY);
    const auto directory = readCentralDirectory(fd, std::uint64_t(statOf(archive).st_size), &error);
    QVERIFY(directory);
    QStringList contents;
    for (const CdEntry &entry : directory->entries) {
        QByteArray data(int(entry.uncompressedSize), '\0');
        const qint64 at = qint64(entry.localHeaderOffset) + 30 + entry.rawName.size();
        QCOMPARE(::pread(fd, data.data(), size_t(data.size()), off_t(at)), ssize_t(data.size()));
        contents.append(QString::fromUtf8(data)); // stored: zip keeps such small files as they are
    }
    ::close(fd);
    QCOMPARE(contents, left);

    // They served that delete: the next one goes by its item list again.
    QVERIFY(dz.get(Zip::ExactEntries).value<Zip::EntryNames>().isEmpty());
    dz.set(Zip::ItemList, "\"ab.txt\"");
    dz.set(Zip::Action, Zip::Delete);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    QVERIFY(!entryNames(archive).contains("ab.txt"));
}

void TestZipControl::deletesPastDisagreeingLocalHeader()
{
    // The directory is sound, but the first entry's local header names it differently: the
    // entries cannot be copied by the directory's word alone.
    QTemporaryDir dir;
    QVERIFY(AB::writeFiles(dir.path(), {{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "c"}}));
    const QString archive = dir.path() + "/local.zip";
    QCOMPARE(AB::zipFiles(dir.path(), archive, {"a.txt", "b.txt", "c.txt"}).exitCode, 0);
    QByteArray bytes = AB::readFile(archive);
    QCOMPARE(bytes.mid(30, 5), QByteArray("a.txt"));
    bytes[30] = 'x';
    QVERIFY(AB::writeFile(dir.path(), "local.zip", bytes));
    int error = 0;
    const int fd = ::open(QFile::encodeName(archive).constData(), O_RDONLY);
    QVERIFY(readCentralDirectory(fd, std::uint64_t(bytes.size()), &error)); // reads as sound
    ::close(fd);

    ZipControl dz;
    dz.set(Zip::ArchivePath, archive);
    dz.set(Zip::ItemList, "\"b.txt\"");
    dz.set(Zip::Action, Zip::Delete);
    QCOMPARE(dz.get(Zip::ResultCode).toInt(), 0);
    // Written afresh from the directory: the kept entry's header agrees with it again.
    QCOMPARE(entryNames(archive), (QStringList{"a.txt", "c.txt"}));
    QCOMPARE(AB::readFile(archive).mid(30, 5), QByteArray("a.txt"));
    const AB::ToolResult tested = AB::unzip({"-t", archive});
    QVERIFY2(tested.exitCode == 0, tested.output.constData());
    QVERIFY2(!tested.output.contains("mismatch"), tested.output.constData());
    QCOMPARE(AB::unzip({"-p", archive, "a.txt"}).output, QByteArray("alpha"));
}

QTEST_GUILESS_MAIN(TestZipControl)
#include "tst_zipcontrol.moc"

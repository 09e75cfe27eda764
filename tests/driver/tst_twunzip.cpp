#include "tests/support/ArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
};

Run driver(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(qEnvironmentVariable("TARNWICK_BUILD_DIR") + QStringLiteral("/tools/twunzip"),
                  arguments);
    Run run;
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return run;
    run.out = process.readAllStandardOutput();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

} // namespace

class TestTwunzip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void golden_data();
    void golden();
    void extractWritesEntries();
    void eventsAndOverwriteAnswer();
    void hostileSizeEndsWithACode_data();
    void hostileSizeEndsWithACode();

private:
    QTemporaryDir tmp;
    QString archive;
    QString named; // names beyond ASCII
    QStringList expand(QStringList arguments) const;
};

void TestTwunzip::initTestCase()
{
    QVERIFY(tmp.isValid());
    archive = tmp.filePath(QStringLiteral("g.zip"));
    const auto made =
        ArchiveBuilder::run(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
t = (2020, 1, 2, 3, 4, 6)
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr(zipfile.ZipInfo('a.txt', t), b'hello\n')
    z.writestr(zipfile.ZipInfo('docs/', t), b'')
    z.writestr(zipfile.ZipInfo('docs/b.txt', (2021, 12, 31, 23, 59, 58)), b'world')
    z.comment = b'golden'
)"),
                                                        archive});
    QVERIFY2(made.exitCode == 0, made.output.constData());
    named = tmp.filePath(QStringLiteral("u.zip"));
    const auto madeNamed =
        ArchiveBuilder::run(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
t = (2020, 1, 2, 3, 4, 6)
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr(zipfile.ZipInfo('Grüße/naïve.txt', t), b'1')
    z.writestr(zipfile.ZipInfo('PLACEHOLDERXYZ', t), b'')
    z.writestr(zipfile.ZipInfo('中文.txt', t), b'22')
data = open(sys.argv[1], 'rb').read()
open(sys.argv[1], 'wb').write(data.replace(b'PLACEHOLDERXYZ', 'Übersicht_café'.encode('cp437')))
)"),
                                                        named});
    QVERIFY2(madeNamed.exitCode == 0, madeNamed.output.constData());
}

QStringList TestTwunzip::expand(QStringList arguments) const
{
    arguments.replaceInStrings(QStringLiteral("%A"), archive);
    arguments.replaceInStrings(QStringLiteral("%U"), named);
    arguments.replaceInStrings(QStringLiteral("%M"), tmp.filePath(QStringLiteral("missing.zip")));
    return arguments;
}

void TestTwunzip::golden_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("list") << "list %A" << 0
                          << QByteArray("6\t6\tStored\t01/02/20  03:04\ta.txt\n"
                                        "0\t0\tStored\t01/02/20  03:04\tdocs/\n"
                                        "5\t5\tStored\t12/31/21  23:59\tdocs/b.txt\n");
    // UTF-8 flagged and code page 437 names, written as UTF-8.
    QTest::newRow("list names") << "list %U" << 0
                                << QByteArray("1\t1\tStored\t01/02/20  03:04\tGrüße/naïve.txt\n"
                                              "0\t0\tStored\t01/02/20  03:04\tÜbersicht_café\n"
                                              "2\t2\tStored\t01/02/20  03:04\t中文.txt\n");
    QTest::newRow("count") << "set 1 %A action 1 get 16 get 24" << 0 << QByteArray("3\n0\n");
    QTest::newRow("comment") << "set 1 %A action 5 action 6 get 17" << 0 << QByteArray("golden\n");
    QTest::newRow("look up") << "set 1 %A action 1 set 3 2 action 7 get 25 get 32" << 0
                             << QByteArray("2\ndocs/b.txt\n");
    QTest::newRow("look up out of range")
        << "set 1 %A action 1 set 3 7 action 7 get 24" << 25 << QByteArray("25\n");
    QTest::newRow("unknown action") << "action 42 get 24" << 47 << QByteArray("47\n");
    QTest::newRow("missing archive") << "set 1 %M action 1 get 16" << 9 << QByteArray("0\n");
    QTest::newRow("list missing") << "list %M" << 9 << QByteArray();
    QTest::newRow("typed stores") << "set 12 1 get 12 set 3 100000 get 3" << 0
                                  << QByteArray("true\n100000\n");
    QTest::newRow("test") << "test %A" << 0 << QByteArray();
    QTest::newRow("last action decides") << "action 42 set 1 %A action 1" << 0 << QByteArray();
    QTest::newRow("unknown command") << "bogus" << 1 << QByteArray();
    QTest::newRow("missing argument") << "set 1" << 1 << QByteArray();
}

void TestTwunzip::golden()
{
    QFETCH(QString, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    const Run run = driver(expand(arguments.split(u' ')));
    QCOMPARE(run.out, output);
    QCOMPARE(run.exitCode, exitCode);
}

void TestTwunzip::extractWritesEntries()
{
    QTemporaryDir out;
    const Run run = driver({QStringLiteral("extract"), archive, out.path()});
    QCOMPARE(run.exitCode, 0);
    QFile a(out.filePath(QStringLiteral("a.txt"))), b(out.filePath(QStringLiteral("docs/b.txt")));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("hello\n"));
    QCOMPARE(b.readAll(), QByteArray("world"));
}

void TestTwunzip::hostileSizeEndsWithACode_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("test") << "test";
    QTest::newRow("extract") << "extract";
}

// An entry declaring 2^64 - 2 bytes once took the driver down with a division by zero.
void TestTwunzip::hostileSizeEndsWithACode()
{
    QFETCH(QString, command);
    QTemporaryDir work;
    const QString large = work.filePath(QStringLiteral("large.zip"));
    QFile f(large);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ArchiveBuilder::declaredSizeArchive({"large.bin"}, ~quint64(0) - 1));
    f.close();
    QStringList arguments{command, large};
    if (command == u"extract")
        arguments << work.filePath(QStringLiteral("out"));
    QCOMPARE(driver(arguments).exitCode, 39); // the CRC error's code: the data is not there
}

void TestTwunzip::eventsAndOverwriteAnswer()
{
    QTemporaryDir out;
    QVERIFY(ArchiveBuilder::writeFile(out.path(), QStringLiteral("a.txt"), "mine"));
    const Run run = driver({QStringLiteral("-e"), QStringLiteral("-n"), QStringLiteral("extract"),
                            archive, out.path()});
    const QList<QByteArray> lines = run.out.split('\n');
    QVERIFY2(lines.contains("callback 11 " + out.filePath(QStringLiteral("a.txt")).toUtf8() +
                            " reply 0"),
             run.out.constData());
    QVERIFY2(lines.contains("progress 100"), run.out.constData());
    QFile a(out.filePath(QStringLiteral("a.txt")));
    QVERIFY(a.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("mine"));
}

QTEST_GUILESS_MAIN(TestTwunzip)
#include "tst_twunzip.moc"

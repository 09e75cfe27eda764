/*
 * Tests the helpers that other tests rely on: the temporary home and the archive builder. The home
 * is checked through the environment and QStandardPaths while it lives, and again after its scope
 * has ended. Archives are made with the zip tool and read back with unzip, and a command that does
 * not exist shows how a failed start is told from a failed run.
 */
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestSupport : public QObject
{
    Q_OBJECT

private slots:
    void tempHomeRedirectsAndRestores();
    void trashStaysInTheTemporaryHome();
    void archiveBuilderMakesArchivesPeersRead();
    void missingToolIsNotStarted();
};

void TestSupport::tempHomeRedirectsAndRestores()
{
    const QByteArray oldHome = qgetenv("HOME");
    // qgetenv() gives an empty array both for an unset variable and for an empty one, so whether
    // it was set is kept separately.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Declared outside the block so that the path is still known once the home is gone.
    QString root;
    {
        TempHome home;
        QVERIFY(home.isValid());
        root = home.root();
        QCOMPARE(QDir::homePath(), home.home());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                 home.configDir());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                 home.dataDir());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                 home.cacheDir());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                 home.runtimeDir());
    }
    QCOMPARE(qgetenv("HOME"), oldHome);
    QCOMPARE(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), hadConfig);
    QCOMPARE(qgetenv("XDG_CONFIG_HOME"), oldConfig);
    QVERIFY(!QFile::exists(root));
}

void TestSupport::trashStaysInTheTemporaryHome()
{
    TempHome home;
    // The file lies under the home's own root, hence on the same file system; for files on other
    // volumes the trash may be a folder on that volume.
    QVERIFY(ArchiveBuilder::writeFile(home.root(), QStringLiteral("work/old.zip"), "x"));
    QString trashed;
    QVERIFY(QFile::moveToTrash(home.root() + QStringLiteral("/work/old.zip"), &trashed));
    // The added slash keeps a sibling folder whose name merely begins like the trash folder from
    // matching.
    QVERIFY2(trashed.startsWith(home.trashDir() + QLatin1Char('/')), qPrintable(trashed));
}

void TestSupport::archiveBuilderMakesArchivesPeersRead()
{
    if (!ArchiveBuilder::toolAvailable(QStringLiteral("zip")) ||
        !ArchiveBuilder::toolAvailable(QStringLiteral("unzip")))
        QSKIP("zip and unzip are needed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("in"));
    QVERIFY(ArchiveBuilder::writeFiles(
        source, {{QStringLiteral("a.txt"), "alpha"}, {QStringLiteral("sub/b name.txt"), "beta"}}));
    const QString archive = dir.filePath(QStringLiteral("out.zip"));
    const auto made = ArchiveBuilder::zipFiles(
        source, archive, {QStringLiteral("a.txt"), QStringLiteral("sub/b name.txt")});
    QVERIFY2(made.started && made.exitCode == 0, made.output.constData());

    // -Z1 prints bare entry names, one to a line, so the output can be compared as a list, order
    // included.
    const auto listed = ArchiveBuilder::unzip({QStringLiteral("-Z1"), archive});
    QCOMPARE(listed.exitCode, 0);
    QCOMPARE(QString::fromUtf8(listed.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub/b name.txt")}));
    // -p writes the file's bytes to standard output without messages, so they compare exactly.
    const auto printed =
        ArchiveBuilder::unzip({QStringLiteral("-p"), archive, QStringLiteral("sub/b name.txt")});
    QCOMPARE(printed.output, QByteArray("beta"));
    // A failing run reports its exit code.
    QVERIFY(ArchiveBuilder::unzip({QStringLiteral("-t"), dir.filePath("none.zip")}).exitCode != 0);
}

void TestSupport::missingToolIsNotStarted()
{
    const auto result = ArchiveBuilder::run(QStringLiteral("tarnwick-no-such-tool"), {});
    QVERIFY(!result.started);
    // -1 stands for a tool that did not start; a tool that ran and failed has started set and its
    // own code.
    QCOMPARE(result.exitCode, -1);
}

QTEST_GUILESS_MAIN(TestSupport)
#include "tst_support.moc"

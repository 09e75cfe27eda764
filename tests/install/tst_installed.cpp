// The installed programs find what ships with them under their prefix, never in the build or
// source folder: the help pages, the DOS launcher, and the programs and icon the association
// names. Runs after install_prefix has installed the build into TARNWICK_INSTALL_PREFIX.
#include "TempHome.h"

#include "tarnwick/conversions/DosLauncher.h"
#include "tarnwick/frame/Help.h"
#include "tarnwick/preferences/Association.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

class TestInstalled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpPagesUnderPrefix();
    void launcherUnderPrefix();
    void associationPrograms_data();
    void associationPrograms();
    void installedEntriesNameInstalledPrograms();

private:
    QString prefix, build;
};

void TestInstalled::initTestCase()
{
    prefix = qEnvironmentVariable("TARNWICK_INSTALL_PREFIX");
    build = qEnvironmentVariable("TARNWICK_BUILD_DIR");
    QVERIFY2(QFileInfo(prefix + "/bin/tarnwick").isExecutable(), qPrintable(prefix));
    QVERIFY(!build.isEmpty());
}

void TestInstalled::helpPagesUnderPrefix()
{
    const QString folder = helpFolderFor(prefix + "/bin");
    QCOMPARE(folder, prefix + "/share/doc/tarnwick/help");
    // Every page the built program shows is installed.
    const QStringList built = QDir(build + "/tarnwick/help").entryList({"*.html"});
    QVERIFY(built.contains("index.html"));
    QCOMPARE(QDir(folder).entryList({"*.html"}), built);
}

void TestInstalled::launcherUnderPrefix()
{
    const QString launcher = launcherPathFrom(prefix + "/bin");
    QCOMPARE(launcher, prefix + "/libexec/tarnwick/vaduro.pif");
    // It runs a program and hands back its exit status.
    QCOMPARE(QProcess::execute(launcher, {"/C", "/bin/sh", "-c", "exit 3"}), 3);
}

void TestInstalled::associationPrograms_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QStringList>("expected"); // spillto, spillhere, icon
    QTest::newRow("installed") << "%p/bin/tarnwick"
                               << QStringList{"%p/bin/spillto", "%p/bin/spillhere", "tarnwick"};
    QTest::newRow("built") << "%b/tarnwick/tarnwick"
                           << QStringList{"%b/spillto/spillto", "%b/spillhere/spillhere", ""};
}

void TestInstalled::associationPrograms()
{
    QFETCH(QString, main);
    QFETCH(QStringList, expected);
    const auto place = [this](QString path) {
        return path.replace("%p", prefix).replace("%b", build);
    };
    const AssociationPrograms programs = associationProgramsOf(place(main));
    QCOMPARE(programs.main, place(main));
    QCOMPARE((QStringList{programs.extractTo, programs.extractHere, programs.icon}),
             (QStringList{place(expected[0]), place(expected[1]), expected[2]}));
}

void TestInstalled::installedEntriesNameInstalledPrograms()
{
    TempHome home;
    QVERIFY(home.isValid());
    ::associationPrograms() = associationProgramsOf(prefix + "/bin/tarnwick");
    registerAssociation();
    QFile entry(applicationsFolder() + "/" + Association::unzipEntry);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    QVERIFY2(text.contains("\nExec=" + QFile::encodeName(prefix) + "/bin/spillhere %f\n"),
             text.constData());
    QVERIFY2(text.contains("\nIcon=tarnwick\n"), text.constData());
    // The installed icon serves: none is written into the user's icons.
    QVERIFY(!QFileInfo::exists(home.dataDir() + "/" + Association::iconFile));
    removeAssociation();
}

QTEST_MAIN(TestInstalled)
#include "tst_installed.moc"

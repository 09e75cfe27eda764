// A translation takes effect everywhere a text is made: the texts headers, the message tables,
// the forms from .ui files, menus, captions and toolbar help built in code; and the programs
// load one for the system's language from the build folder.
#include "TempHome.h"

#include "engine/ResultCodes.h"
#include "shared/MessageTables.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ToolbarTable.h"
#include "tarnwick/forms/frmRecurse.h"
#include "tarnwick/frame/FrameTexts.h"
#include "tarnwick/maintenance/DeleteTexts.h"

#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {
struct Translation
{
    const char *context;
    const char *source;
    const char *translation;
};

// Cornish stands in for any language: Qt knows it and no real translation of ours is likely.
const Translation translations[] = {
    {"FrameText", "Cancel", "Hedhi"},
    {"DeleteText", "File %1 could not be deleted!", "Ny yllir dilea %1!"},
    {"MessageTables", "UNZIP error: ", "Gwall UNZIP: "},
    {"UnzipMessage", "Bad CRC", "CRC drog"},
    {"ZipMessage", "Nothing to do!", "Travyth dhe wul!"},
    {"frmRecurse", "Add to ZIP File: Wildcard Entries", "Keworra dhe restren ZIP"},
    {"Form1", "&File", "&Restren"},
    {"Form1", "File Name", "Hanow restren"},
    {"ArchiveText", "Opens an existing zip file.", "Ygor restren zip."},
    {"CommandLineText",
     "\n  --help     print this text and end\n  --version  print the version and end\n",
     "\n  --help     gweres\n  --version  versyon\n"},
};

QString escaped(const char *text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

/// A .qm file of `translations`, made by lrelease from a .ts written here.
bool writeQm(const QString &ts, const QString &qm)
{
    QFile file(ts);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                 "<TS version=\"2.1\" language=\"kw\" sourcelanguage=\"en\">\n");
    for (const Translation &t : translations) {
        xml += QStringLiteral("<context><name>%1</name><message><source>%2</source>"
                              "<translation>%3</translation></message></context>\n")
                   .arg(escaped(t.context), escaped(t.source), escaped(t.translation));
    }
    xml += QStringLiteral("</TS>\n");
    file.write(xml.toUtf8());
    file.close();
    return QProcess::execute(QStringLiteral(LRELEASE_EXE),
                             {QStringLiteral("-silent"), ts, QStringLiteral("-qm"), qm}) == 0;
}
} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void translatedAtUse_data();
    void translatedAtUse();
    void programsLoadTheSystemLanguage_data();
    void programsLoadTheSystemLanguage();

private:
    QTemporaryDir dir;
    QTranslator translator;
    std::unique_ptr<TempHome> home;
};

void TestTranslations::initTestCase()
{
    home = std::make_unique<TempHome>();
    QVERIFY(writeQm(dir.filePath("tarnwick_kw.ts"), dir.filePath("tarnwick_kw.qm")));
    QVERIFY(translator.load(dir.filePath("tarnwick_kw.qm")));
    QCoreApplication::installTranslator(&translator);
    // The tables are filled once, at start, after the translation is loaded.
    loadErrorMessages();
}

void TestTranslations::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&translator);
    loadErrorMessages();
    home.reset();
}

void TestTranslations::translatedAtUse_data()
{
    QTest::addColumn<std::function<QString()>>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("texts header") << std::function<QString()>([] {
        return FrameText::cancelButton();
    }) << "Hedhi";
    QTest::newRow("texts header, place-holder filled after") << std::function<QString()>([] {
        return DeleteText::couldNotDelete(QStringLiteral("/a/%2.zip"));
    }) << "Ny yllir dilea /a/%2.zip!";
    QTest::newRow("unzip table and its prefix")
        << std::function<QString()>([] { return unzipMessage(UnzipCode::BadCrc); })
        << "Gwall UNZIP: CRC drog";
    QTest::newRow("zip table") << std::function<QString()>([] {
        return zipErrorLookup(ZipCode::NothingToDo);
    }) << "Travyth dhe wul!";
    QTest::newRow("form from its .ui")
        << std::function<QString()>([] { return frmRecurse().windowTitle(); })
        << "Keworra dhe restren ZIP";
    QTest::newRow("menu built in code")
        << std::function<QString()>([] { return Form1().menus().first()->title(); }) << "&Restren";
    QTest::newRow("column caption")
        << std::function<QString()>([] { return Form1().Label10->text(); }) << "Hanow restren";
    QTest::newRow("toolbar help") << std::function<QString()>([] {
        return toolbarButton(2).help();
    }) << "Ygor restren zip.";
}

void TestTranslations::translatedAtUse()
{
    QFETCH(std::function<QString()>, text);
    QFETCH(QString, expected);
    QCOMPARE(text(), expected);
}

void TestTranslations::programsLoadTheSystemLanguage_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("translated");
    QTest::newRow("tarnwick, Cornish") << TARNWICK_EXE << "kw_GB.UTF-8" << true;
    QTest::newRow("spillto, Cornish") << SPILLTO_EXE << "kw_GB.UTF-8" << true;
    QTest::newRow("spillhere, Cornish") << SPILLHERE_EXE << "kw_GB.UTF-8" << true;
    QTest::newRow("tarnwick, no translation") << TARNWICK_EXE << "de_DE.UTF-8" << false;
}

// The build folder's translations, beside the programs' folders, as installed ones are.
void TestTranslations::programsLoadTheSystemLanguage()
{
    QFETCH(QString, program);
    QFETCH(QString, language);
    QFETCH(bool, translated);
    const QString built = QStringLiteral(BUILD_TRANSLATIONS "/tarnwick_kw.qm");
    QVERIFY(!QFile::exists(built) || QFile::remove(built));
    QVERIFY(QFile::copy(dir.filePath("tarnwick_kw.qm"), built));
    auto removeBuilt = qScopeGuard([&built] { QFile::remove(built); });

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), language);
    env.insert(QStringLiteral("LANG"), language);
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(out.contains(QLatin1String("--help     gweres")), translated);
    QCOMPARE(out.contains(QLatin1String("print this text and end")), !translated);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"

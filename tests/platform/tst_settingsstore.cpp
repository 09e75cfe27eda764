/*
 * Tests the settings store through its static calls and the INI file it writes. init() makes a
 * temporary home before each test or data row and cleanup() drops it, so a store starts out empty
 * and the user's own settings are not involved. Most checks write with setValue() and read back
 * with value(), contains() or section(); a separate QSettings reader looks at the file itself
 * where its contents matter.
 */
#include "platform/SettingsStore.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <memory>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void livesInTheTemporaryHomeAndIsFlushed();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void namesAreCaseBlind_data();
    void namesAreCaseBlind();
    void missingKeysAndSections();
    void sectionComesInKeyOrder();
    void failedWriteIsReported();

private:
    // Redirects the store's folder for as long as it lives, so it has to exist before the first
    // store call of a test.
    std::unique_ptr<TempHome> home_;
};

void TestSettingsStore::init()
{
    home_ = std::make_unique<TempHome>();
    QVERIFY(home_->isValid());
}

void TestSettingsStore::cleanup()
{
    // Ends the redirection and removes the files before the next init() sets up another home.
    home_.reset();
}

void TestSettingsStore::livesInTheTemporaryHomeAndIsFlushed()
{
    const QString expected = home_->configDir() + QStringLiteral("/Tarnwick/Tarnwick.ini");
    QCOMPARE(SettingsStore::filePath(), expected);
    QVERIFY(SettingsStore::setValue(QStringLiteral("Path"), QStringLiteral("Add"),
                                    QStringLiteral("/data/in")));
    // Another reader of the file sees the value at once.
    QSettings reader(expected, QSettings::IniFormat);
    // In QSettings terms the section is the group and the key follows the slash, so the value must
    // lie under [Path] as Add.
    QCOMPARE(reader.value(QStringLiteral("Path/Add")).toString(), QStringLiteral("/data/in"));

    // A new home is a new, empty store: nothing is cached from the last one.
    home_ = std::make_unique<TempHome>();
    QVERIFY(SettingsStore::filePath() != expected);
    QCOMPARE(SettingsStore::value(QStringLiteral("Path"), QStringLiteral("Add")), QString());
}

void TestSettingsStore::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    // Each row holds something INI syntax or QSettings treats specially. Blanks at either end are
    // dropped from an unquoted value when it is read.
    QTest::newRow("leading blank") << QStringLiteral(" 1");
    QTest::newRow("trailing blank") << QStringLiteral("dir ");
    // QSettings reads an unquoted comma as a list separator, and the text would come back as a
    // list of two strings.
    QTest::newRow("comma") << QStringLiteral("a, b");
    // QSettings marks its encoded types with a leading @, so plain text that starts with one needs
    // escaping.
    QTest::newRow("at sign") << QStringLiteral("@Variant(x)");
    QTest::newRow("line break") << QStringLiteral("Add comment here.\r\n");
    QTest::newRow("quotes and separators") << QStringLiteral("\"q\" = ;#[x]");
    // A backslash starts an escape sequence in the INI format; read raw, \f in this path would
    // turn into a form feed.
    QTest::newRow("backslashes") << QStringLiteral("C:\\dir\\file.zip");
    QTest::newRow("unicode") << QStringLiteral("Ärger/日本.zip");
    QTest::newRow("empty") << QString();
}

void TestSettingsStore::valuesRoundTrip()
{
    QFETCH(QString, text);
    QVERIFY(
        SettingsStore::setValue(QStringLiteral("ZipOptions"), QStringLiteral("CommentText"), text));
    QCOMPARE(SettingsStore::value(QStringLiteral("ZipOptions"), QStringLiteral("CommentText")),
             text);
    // value() gives an empty string for a missing key too, so for the empty row this is the check
    // that shows the key was stored.
    QVERIFY(SettingsStore::contains(QStringLiteral("ZipOptions"), QStringLiteral("CommentText")));
}

void TestSettingsStore::namesAreCaseBlind_data()
{
    QTest::addColumn<QString>("firstSection");
    QTest::addColumn<QString>("firstKey");
    QTest::addColumn<QString>("secondSection");
    QTest::addColumn<QString>("secondKey");
    // The two key rows swap the spellings, so neither can pass merely because one of them is the
    // preferred form.
    QTest::newRow("key case") << "Preferences"
                              << "Zip2exe Path"
                              << "Preferences"
                              << "Zip2Exe Path";
    QTest::newRow("key case, other way") << "Preferences"
                                         << "Zip2Exe Path"
                                         << "Preferences"
                                         << "Zip2exe Path";
    QTest::newRow("section case") << "UnZipOptions"
                                  << "Restore"
                                  << "unzipoptions"
                                  << "RESTORE";
}

void TestSettingsStore::namesAreCaseBlind()
{
    QFETCH(QString, firstSection);
    QFETCH(QString, firstKey);
    QFETCH(QString, secondSection);
    QFETCH(QString, secondKey);

    QVERIFY(SettingsStore::setValue(firstSection, firstKey, QStringLiteral("one")));
    QCOMPARE(SettingsStore::value(secondSection, secondKey), QStringLiteral("one"));
    QVERIFY(SettingsStore::setValue(secondSection, secondKey, QStringLiteral("two")));
    QCOMPARE(SettingsStore::value(firstSection, firstKey), QStringLiteral("two"));

    // The second write replaced the first spelling's value rather than adding a twin.
    const auto pairs = SettingsStore::section(secondSection);
    QCOMPARE(pairs.size(), 1);
    // The spelling of the first write stays: after Restore and then RESTORE the key is still
    // Restore, now with the value two.
    QCOMPARE(pairs.at(0).first, firstKey);
    QSettings raw(SettingsStore::filePath(), QSettings::IniFormat);
    // Looks at the group names in the file itself, where a second group that differs only in case
    // would show up.
    QCOMPARE(raw.childGroups(), QStringList{firstSection});
}

void TestSettingsStore::missingKeysAndSections()
{
    // Asked first with no settings written at all, and again below once the section exists with
    // another key in it.
    QCOMPARE(SettingsStore::value(QStringLiteral("Position"), QStringLiteral("Height")), QString());
    QVERIFY(!SettingsStore::contains(QStringLiteral("Position"), QStringLiteral("Height")));
    QVERIFY(SettingsStore::section(QStringLiteral("RecentFiles")).isEmpty());
    QVERIFY(SettingsStore::setValue(QStringLiteral("Position"), QStringLiteral("Width"),
                                    QStringLiteral("9000")));
    QCOMPARE(SettingsStore::value(QStringLiteral("Position"), QStringLiteral("Height")), QString());
    QVERIFY(!SettingsStore::contains(QStringLiteral("Position"), QStringLiteral("Height")));
    QVERIFY(SettingsStore::section(QStringLiteral("RecentFiles")).isEmpty());
}

void TestSettingsStore::sectionComesInKeyOrder()
{
    const QString section = QStringLiteral("RecentFiles");
    // Written out of order, so the order of writing cannot pass for the order of the keys.
    for (int n : {3, 1, 4, 2})
        QVERIFY(SettingsStore::setValue(section, QStringLiteral("RecentFile%1").arg(n),
                                        QStringLiteral("/z/%1.zip").arg(n)));
    // The section is asked for in lower case, yet the keys must come back as they were written.
    const auto pairs = SettingsStore::section(QStringLiteral("recentfiles"));
    QCOMPARE(pairs.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(pairs.at(i).first, QStringLiteral("RecentFile%1").arg(i + 1));
        QCOMPARE(pairs.at(i).second, QStringLiteral("/z/%1.zip").arg(i + 1));
    }
}

void TestSettingsStore::failedWriteIsReported()
{
    // A plain file where the store's folder belongs: no write can succeed.
    QFile blocker(home_->configDir() + QStringLiteral("/Tarnwick"));
    // Opening for writing creates the empty file, which takes the name the store needs for its
    // folder.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!SettingsStore::setValue(QStringLiteral("Path"), QStringLiteral("Add"),
                                     QStringLiteral("/x")));
    // The failed value must not linger in memory and be read back as if it had been saved.
    QCOMPARE(SettingsStore::value(QStringLiteral("Path"), QStringLiteral("Add")), QString());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"

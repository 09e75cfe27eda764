#include "shared/MessageTables.h"

#include "engine/ResultCodes.h"
#include "shared/SpaceQuestion.h"

#include <QTest>

#include <algorithm>
#include <limits>

class TestMessageTables : public QObject
{
    Q_OBJECT
private slots:
    void loadFillsEveryEntryAgainAndAgain()
    {
        unzipErrorText.fill(QStringLiteral("stale"));
        zipErrorText.fill(QStringLiteral("stale"));
        loadErrorMessages();
        const auto unzipFirst = unzipErrorText;
        const auto zipFirst = zipErrorText;
        loadErrorMessages();
        QCOMPARE(unzipErrorText, unzipFirst);
        QCOMPARE(zipErrorText, zipFirst);
        const auto stale = [](const auto &table) {
            return std::find(table.begin(), table.end(), QStringLiteral("stale")) != table.end();
        };
        QVERIFY(!stale(unzipErrorText));
        QVERIFY(!stale(zipErrorText));
        const auto filled = [](const auto &table) {
            return std::count_if(table.begin(), table.end(),
                                 [](const QString &t) { return !t.isEmpty(); });
        };
        QCOMPARE(filled(unzipErrorText), 20);
        QCOMPARE(filled(zipErrorText), 21);
    }

    void texts_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("unzip 0") << false << 0 << "";
        QTest::newRow("unzip 1") << false << 1 << "";
        QTest::newRow("unzip 2") << false << 2 << "Unexpected end of zip file";
        QTest::newRow("unzip 4") << false << 4 << "Out of memory";
        QTest::newRow("unzip 5") << false << 5 << "Out of memory";
        QTest::newRow("unzip 10") << false << 10 << "";
        QTest::newRow("unzip 11") << false << 11 << "No files to test, UNZIP_EXTRACT, etc.";
        QTest::newRow("unzip 24") << false << 24 << "";
        QTest::newRow("unzip 29") << false << 29 << "Error opening archive";
        QTest::newRow("unzip 43") << false << 43 << "";
        QTest::newRow("unzip 45") << false << 45 << "Busy, can't enter now";
        QTest::newRow("unzip 46") << false << 46 << "Can't UNZIP_EXTRACT a Volume ID item";
        QTest::newRow("unzip 50") << false << 50 << "Disk full";
        QTest::newRow("unzip 51") << false << 51 << "";
        QTest::newRow("unzip -1") << false << -1 << "";
        QTest::newRow("zip 0") << true << 0 << "";
        QTest::newRow("zip 1") << true << 1 << "Busy, can't enter now";
        QTest::newRow("zip 12") << true << 12 << "Nothing to do!";
        QTest::newRow("zip 14") << true << 14 << "Output file write failure, possible disk full";
        QTest::newRow("zip 19") << true << 19 << "Media Error";
        QTest::newRow("zip 21") << true << 21 << "Improper usage of Multi-Volume Zip file";
        QTest::newRow("zip 22") << true << 22 << "";
        QTest::newRow("zip 60") << true << 60 << "The archive is in use by another program";
        QTest::newRow("zip 61") << true << 61 << "";
        QTest::newRow("zip -1") << true << -1 << "";
    }
    void texts()
    {
        QFETCH(bool, zip);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(zip ? zipErrorLookup(code) : unzipErrorLookup(code), text);
        const QString prefix =
            zip ? QStringLiteral("ZIP error: ") : QStringLiteral("UNZIP error: ");
        QCOMPARE(zip ? zipMessage(code) : unzipMessage(code), prefix + text);
    }

    // Every entry of both tables, empty ones included, against the texts as written down for
    // the two controls (not the program's own table).
    void wholeTables()
    {
        const QStringList unzip{"",
                                "",
                                "Unexpected end of zip file",
                                "Zip file structure invalid",
                                "Out of memory",
                                "Out of memory",
                                "",
                                "",
                                "",
                                "File not found",
                                "",
                                "No files to test, UNZIP_EXTRACT, etc.",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "Index out of bounds",
                                "",
                                "",
                                "Error creating output file",
                                "Error opening archive",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "Bad CRC",
                                "Application cancelled operation",
                                "File skipped, encrypted",
                                "File skipped, unknown compression method",
                                "",
                                "Bad or missing decrypt code",
                                "Busy, can't enter now",
                                "Can't UNZIP_EXTRACT a Volume ID item",
                                "Command syntax error",
                                "Operation cancelled",
                                "Operation skipped",
                                "Disk full"};
        const QStringList zip{"",
                              "Busy, can't enter now",
                              "Unexpected end of zip file",
                              "Zip file structure invalid",
                              "Out of memory",
                              "Internal logic error",
                              "Entry too big to split",
                              "Invalid comment format",
                              "Zip file invalid or insufficient memory",
                              "Application cancelled operation",
                              "Temporary file failure",
                              "Input file read failure",
                              "Nothing to do!",
                              "Missing or empty zip file",
                              "Output file write failure, possible disk full",
                              "Could not create output file",
                              "Invalid control parameters",
                              "Could not complete operation",
                              "File not found or no read permission",
                              "Media Error",
                              "Invalid Multi-Volume control parameters",
                              "Improper usage of Multi-Volume Zip file"};
        QCOMPARE(unzip.size(), 51);
        QCOMPARE(zip.size(), 22);
        loadErrorMessages();
        QCOMPARE(QStringList(unzipErrorText.begin(), unzipErrorText.end()), unzip);
        QCOMPARE(QStringList(zipErrorText.begin(), zipErrorText.end()), zip);
    }

    void engineCodesTakeTheEngineText()
    {
        for (int code = UnzipCode::FirstEngineCode; code <= UnzipCode::LastEngineCode; ++code) {
            QVERIFY(unzipErrorLookup(code).isEmpty());
            QVERIFY(!engineMessage(code).isEmpty());
            QCOMPARE(unzipMessage(code), QStringLiteral("UNZIP error: ") + engineMessage(code));
        }
    }

    // The space question's sizes: bytes below a kilobyte, then one decimal of the unit that
    // keeps the figure below 1024 after rounding.
    void spaceSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << "0 bytes";
        QTest::newRow("below a kilobyte") << qint64(1023) << "1023 bytes";
        QTest::newRow("a kilobyte") << qint64(1024) << "1.0 KB";
        QTest::newRow("rounds up to the next unit") << qint64(1048575) << "1.0 MB";
        QTest::newRow("4.2 GB") << qint64(4509715660) << "4.2 GB";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "8.0 EB";
    }
    void spaceSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(spaceSizeText(bytes), shown);
    }
};

QTEST_GUILESS_MAIN(TestMessageTables)
#include "tst_messagetables.moc"

// The listing: row and status texts, the sort orders and listing real archives into a window.
#include "ArchiveBuilder.h"
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "WindowRows.h"
#include "ZipFixture.h"

#include "engine/UnzipControl.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/ListingModel.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/RowList.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/state/ProgramState.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {
QString pad(const QString &name)
{
    return name.leftJustified(28);
}

// A paint device that draws nothing and records each run of text: where it starts, its text
// and its advance.
class TextRecorder : public QPaintDevice
{
public:
    struct Run
    {
        qreal x, width;
        QString text;
    };
    QList<Run> runs;

    QPaintEngine *paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 2000;
        case PdmHeight:
            return 100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(TextRecorder &device) : QPaintEngine(AllFeatures), device_(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &,
                       Qt::ImageConversionFlags) override
        {
        }
        void drawRects(const QRectF *, int) override {}
        void drawRects(const QRect *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawLines(const QLine *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            device_.runs.append({at.x(), item.width(), item.text()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder &device_;
    };
    mutable Engine engine_{*this};
};

// What a size field shown as `text` stands for, in bytes, and the rounding it may carry.
bool shownSize(const QString &text, double *bytes, double *tolerance)
{
    static const QStringList units{"", "KB", "MB", "GB", "TB"};
    for (int k = int(units.size()) - 1; k >= 0; --k) {
        if (!text.endsWith(units[k]))
            continue;
        bool ok = false;
        const double value = text.chopped(units[k].size()).toDouble(&ok);
        *bytes = value * std::pow(1024.0, k);
        *tolerance = k == 0 ? 0.0 : 0.5 * std::pow(1024.0, k);
        return ok;
    }
    return false;
}
} // namespace

class TestListing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nameField_data();
    void nameField();
    void ratio_data();
    void ratio();
    void methodNames_data();
    void methodNames();
    void sizeTexts_data();
    void sizeTexts();
    void countAndSaving();
    void sortOrders();
    void sizesNeverCut_data();
    void sizesNeverCut();

    void listsArchiveIntoWindow();
    void unknownMethodAndEmptyArchive();
    void sortKeepsCompanions();
    void rowsAsEntryByEntry_data();
    void rowsAsEntryByEntry();
    void originalOrderOnVanishedArchive();
    void damagedArchiveIsReported();
    void largeArchiveShowsSaving();
    void hostileSizesSaturate();
    void hundredThousandEntries();

private:
    Form1 *listInto(const QString &path);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MDIForm1> frame;
};

void TestListing::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    dir = std::make_unique<QTemporaryDir>();
    frame = std::make_unique<MDIForm1>();
    frame->show();
    frame->load();
}

void TestListing::cleanup()
{
    frame.reset();
    dir.reset();
    home.reset();
}

Form1 *TestListing::listInto(const QString &path)
{
    listCommandLineArchive(path);
    return archiveWindows[1];
}

void TestListing::nameField_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("field");
    QTest::newRow("folder part dropped") << "docs/readme.txt" << pad("readme.txt");
    QTest::newRow("lower-cased") << "DOCS/ABC.TXT" << pad("abc.txt");
    QTest::newRow("22 characters kept")
        << "abcdefghijklmnopqrstuv" << pad("abcdefghijklmnopqrstuv");
    QTest::newRow("30 characters shortened")
        << "abcdefghijklmnopqrstuvwxyz1234" << pad("...lmnopqrstuvwxyz1234");
    QTest::newRow("cut inside a character beyond 16 bits")
        << "abcdefghij" + QString::fromUtf8("\xF0\x9F\x98\x80") + "klmnopqrstuvwxyz12"
        << pad("...klmnopqrstuvwxyz12");
    QTest::newRow("folder entry") << "docs/sub/" << pad("");
    QTest::newRow("no folder") << "Short" << pad("short");
}

void TestListing::nameField()
{
    QFETCH(QString, stored);
    QFETCH(QString, field);
    const QString row = displayRow(stored, "03/04/21  05:06:99", 10, 4, 8);
    QCOMPARE(row, field + "\t03/04/21  05:06\t10\t4\t60%\tDeflated");
}

void TestListing::ratio_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("packed");
    QTest::addColumn<qint64>("ratio");
    QTest::newRow("empty") << 0LL << 0LL << 0LL;
    QTest::newRow("grown") << 100LL << 150LL << 0LL;
    QTest::newRow("half") << 200LL << 100LL << 50LL;
    QTest::newRow("12.5 to even") << 8LL << 7LL << 12LL;
    QTest::newRow("37.5 to even") << 8LL << 5LL << 38LL;
    QTest::newRow("over 4 GiB") << 6'000'000'000LL << 1'500'000'000LL << 75LL;
}

void TestListing::ratio()
{
    QFETCH(qint64, size);
    QFETCH(qint64, packed);
    QFETCH(qint64, ratio);
    QCOMPARE(entryRatio(size, packed), ratio);
}

void TestListing::methodNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    const char *names[] = {"Stored",   "Shrunk",   "Reduced1",  "Reduced2", "Reduced3",
                           "Reduced4", "Imploded", "Tokenized", "Deflated", "Deflate64"};
    for (int i = 0; i < 10; ++i)
        QTest::addRow("%d", i) << i << QString::fromLatin1(names[i]);
    const std::pair<int, const char *> later[] = {{12, "BZip2"}, {14, "LZMA"}, {93, "Zstd"},
                                                  {95, "XZ"},    {98, "PPMd"}, {99, "AES"}};
    for (const auto &[code, name] : later)
        QTest::addRow("%d", code) << code << QString::fromLatin1(name);
    for (int code : {10, 13, 100, 65535, -1})
        QTest::addRow("%d", code) << code << QStringLiteral("Unknown");
}

void TestListing::methodNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(methodName(code), name);
}

void TestListing::sizeTexts_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("512") << 512.0 << "512";
    QTest::newRow("1000 bytes") << 1000.0 << "1000";
    QTest::newRow("1001 bytes") << 1001.0 << "1KB";
    QTest::newRow("2048") << 2048.0 << "2KB";
    QTest::newRow("1000 KB") << 1024000.0 << "1000KB";
    QTest::newRow("1,025,000") << 1025000.0 << ".98MB";
    QTest::newRow("3,145,728") << 3145728.0 << "3.00MB";
    QTest::newRow("5 GiB") << 5368709120.0 << "5120.00MB";
}

void TestListing::sizeTexts()
{
    QFETCH(double, bytes);
    QFETCH(QString, text);
    QCOMPARE(sizeText(bytes), text);
}

void TestListing::countAndSaving()
{
    QCOMPARE(fileCountText(1), "Contains 1 File");
    QCOMPARE(fileCountText(0), "Contains 0 Files");
    QCOMPARE(fileCountText(100000), "Contains 100000 Files");
    // 30 MB of archive for 60 MB of content: past what 32 bits hold once multiplied by 100.
    QCOMPARE(savingText(30'000'000, 60'000'000), "50%");
    QCOMPARE(savingText(22, 0), "0%");
}

void TestListing::sortOrders()
{
    const QStringList rows = {
        displayRow("zeta.txt", "", 10, 5, 8),
        displayRow("abcdefghijklmnopqrstuvwxyz1234", "", 9, 5, 8),
        displayRow("alpha.txt", "", 100, 5, 8),
        displayRow("1st.txt", "", 2, 2, 0),
    };
    const std::vector<int> byName = sortedRowOrder(rows, RowOrder::Name);
    QCOMPARE(byName, (std::vector<int>{1, 3, 2, 0}));
    // Sizes compare as numbers: 9 before 10 before 100.
    const std::vector<int> bySize = sortedRowOrder(rows, RowOrder::Size);
    QCOMPARE(bySize, (std::vector<int>{3, 1, 0, 2}));
    QCOMPARE(rowSizeField(rows[2]), 100);
}

void TestListing::sizesNeverCut_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("packed");
    QTest::newRow("818,100,732") << qint64(818100732) << qint64(818100732);
    QTest::newRow("10^10, 10^9") << qint64(10000000000) << qint64(1000000000);
    QTest::newRow("10^13") << qint64(10000000000000) << qint64(10000000000000);
    QTest::newRow("largest, tiny") << std::numeric_limits<qint64>::max() << qint64(1);
    QTest::newRow("small ones stay digits") << qint64(4096) << qint64(1234);
}

// Each field of a row is drawn inside its column, sizes in full or in a unit that fits.
void TestListing::sizesNeverCut()
{
    QFETCH(qint64, size);
    QFETCH(qint64, packed);
    Form1 form;
    // 12/24/26 18:00 as DOS date and time
    const quint16 date = (2026 - 1980) << 9 | 12 << 5 | 24, time = 18 << 11;
    form.List1->listing()->setTable(madeTable({{"big.bin", size, packed, 8, date, time}}));
    QCOMPARE(form.List1->rowText(0), displayRow("big.bin", "12/24/26  18:00", size, packed, 8));
    QStyleOptionViewItem option;
    option.initFrom(form.List1->viewport());
    option.font = form.List1->font();
    option.widget = form.List1;
    option.rect = QRect(0, 0, form.List1->viewport()->width(), 16);
    TextRecorder device;
    {
        QPainter painter(&device);
        form.List1->itemDelegate()->paint(&painter, option, form.List1->model()->index(0, 0));
    }
    const std::vector<int> stops = Form1::columnStops();
    QCOMPARE(device.runs.size(), qsizetype(stops.size()));
    for (qsizetype i = 0; i + 1 < device.runs.size(); ++i) {
        const auto &run = device.runs[i];
        QVERIFY2(run.x + run.width <= stops[size_t(i) + 1],
                 qPrintable(QString("\"%1\" runs past its column").arg(run.text)));
    }
    const qint64 values[] = {size, packed};
    for (int k = 0; k < 2; ++k) {
        const QString text = device.runs[2 + k].text;
        double bytes = 0, tolerance = 0;
        QVERIFY2(shownSize(text, &bytes, &tolerance), qPrintable(text));
        QVERIFY2(std::abs(bytes - double(values[k])) <= tolerance + 1e-6 * double(values[k]),
                 qPrintable(text));
        // Five digits fit any column: they stay as they are.
        if (values[k] < 100000)
            QCOMPARE(text, QString::number(values[k]));
    }
}

void TestListing::listsArchiveIntoWindow()
{
    const QString path = dir->filePath("sample.zip");
    QVERIFY(ZipFixture::write(path, {{"docs/readme.txt", QByteArray(3000, 'a')},
                                     {"DOCS/ABC.TXT", "abc", true},
                                     {"docs/", {}, true}}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2022, 11, 30), QTime(14, 7, 59)),
                             QFileDevice::FileModificationTime));
    file.close();

    ScriptedResponder responder;
    Form1 *window = listInto(path);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), path);
    const QStringList rows = rowTexts(window);
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows[0].startsWith(pad("readme.txt") + "\t03/04/21  05:06\t3000\t"),
             qPrintable(rows[0]));
    QVERIFY(rows[0].endsWith("%\tDeflated"));
    QCOMPARE(rows[1], pad("abc.txt") + "\t03/04/21  05:06\t3\t3\t0%\tStored");
    QCOMPARE(rows[2], pad("") + "\t03/04/21  05:06\t0\t0\t0%\tStored");
    QCOMPARE(companions(window), (QStringList{"docs/readme.txt", "DOCS/ABC.TXT", "docs/"}));

    QCOMPARE(window->Label11->text(), "sample.zip");
    QCOMPARE(window->Label12->text(), "11/30/22  2:07 PM");
    QCOMPARE(window->Label13->text(), "3KB");
    QCOMPARE(window->Label14->text(), sizeText(double(QFileInfo(path).size())));
    const qint64 length = QFileInfo(path).size();
    QCOMPARE(window->Label15->text(), QString::number(100 - length * 100 / 3003) + "%");
    QCOMPARE(window->Label17->text(), "Contains 3 Files");
    QVERIFY(window->Label11->isEnabled());
    QVERIFY(responder.messages().isEmpty());
}

void TestListing::unknownMethodAndEmptyArchive()
{
    const QString odd = dir->filePath("odd.zip");
    QVERIFY(ZipFixture::write(odd, {{"one.bin", "12345678", true}}));
    QVERIFY(ZipFixture::patchMethod(odd, 10));
    ScriptedResponder responder;
    Form1 *window = listInto(odd);
    QCOMPARE(window->List1->count(), 1);
    QVERIFY2(window->List1->rowText(0).endsWith("\tUnknown"),
             qPrintable(window->List1->rowText(0)));
    QCOMPARE(window->Label17->text(), "Contains 1 File");

    // An empty archive in the same window: no rows, and nothing left from the first one.
    const QString empty = dir->filePath("empty.zip");
    QFile emptyFile(empty);
    QVERIFY(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    emptyFile.close();
    showEntries(window, {"stale row"});
    window->setArchivePath(empty);
    listArchive(*window);
    QCOMPARE(window->List1->count(), 0);
    QCOMPARE(companions(window), QStringList());
    QCOMPARE(window->Label17->text(), "Contains 0 Files");
    QCOMPARE(window->Label13->text(), "0");
    QCOMPARE(window->Label14->text(), "22");
    QCOMPARE(window->Label15->text(), "0%");
    QVERIFY(responder.messages().isEmpty());
}

void TestListing::sortKeepsCompanions()
{
    const QString path = dir->filePath("sort.zip");
    QVERIFY(ZipFixture::write(path, {{"b/zeta.txt", QByteArray(10, 'z'), true},
                                     {"abcdefghijklmnopqrstuvwxyz1234", QByteArray(9, 'l'), true},
                                     {"Alpha.txt", QByteArray(100, 'a'), true},
                                     {"c/1st.txt", QByteArray(2, '1'), true}}));
    Form1 *window = listInto(path);
    auto companionsMatch = [window] {
        for (int i = 0; i < window->List1->count(); ++i) {
            const QString stored = window->List1->companion(i);
            const QString row = window->List1->rowText(i);
            if (!row.startsWith(displayRow(stored, "", 0, 0, 0).left(28)))
                return false;
        }
        return true;
    };
    window->sortItemClicked(0);
    QStringList rows = rowTexts(window);
    QVERIFY(rows[0].startsWith("..."));
    QVERIFY(rows[1].startsWith("1st.txt"));
    QVERIFY(rows[2].startsWith("alpha.txt"));
    QVERIFY(rows[3].startsWith("zeta.txt"));
    QVERIFY(companionsMatch());
    QVERIFY(window->menuItem("mnuSortItem", 0)->isChecked());
    QVERIFY(!window->menuItem("mnuSortItem", 2)->isChecked());

    window->sortItemClicked(1);
    QCOMPARE(companions(window), (QStringList{"c/1st.txt", "abcdefghijklmnopqrstuvwxyz1234",
                                              "b/zeta.txt", "Alpha.txt"}));
    QVERIFY(companionsMatch());

    window->sortItemClicked(2);
    QCOMPARE(companions(window), (QStringList{"b/zeta.txt", "abcdefghijklmnopqrstuvwxyz1234",
                                              "Alpha.txt", "c/1st.txt"}));
    QVERIFY(companionsMatch());
    QVERIFY(window->menuItem("mnuSortItem", 2)->isChecked());
}

void TestListing::rowsAsEntryByEntry_data()
{
    QTest::addColumn<QString>("maker");
    QTest::newRow("zip tool") << "zip";
    QTest::newRow("python zipfile, zip64 records") << "python";
    QTest::newRow("code page 437 names") << "cp437";
    QTest::newRow("zip64 sizes beyond 4 GB") << "zip64";
    QTest::newRow("hostile zip64 size") << "hostile";
}

// The window's rows and stored names are those that reading the entries one by one (action 2
// and its properties) gives, text for text, and so is the status strip's total.
void TestListing::rowsAsEntryByEntry()
{
    QFETCH(QString, maker);
    const QString path = dir->filePath("made.zip");
    const QString longName = "folder/" + QString(40, 'L') + ".TXT";
    const QString wide = QString::fromUtf8("Ünïcødé/Größe ЖЖЖ 中文字符 ") + QChar(0xD83D) +
                         QChar(0xDE00) + QString::fromUtf8("ÀÉÎÕÜ_long_tail.txt");
    if (maker == "zip") {
        QVERIFY(!ArchiveBuilder::zipNewFiles(dir->filePath("src"), path,
                                             {{"a.txt", "aaaa aaaa aaaa"},
                                              {longName, QByteArray(5000, 'x')},
                                              {QString::fromUtf8("dir/Grüße.txt"), "g"},
                                              {"empty.bin", {}}})
                     .isEmpty());
    } else if (maker == "python") {
        const QString script = QStringLiteral(
            "import sys, zipfile\n"
            "names = sys.argv[2:]\n"
            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
            "    for i, n in enumerate(names):\n"
            "        method = [zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED, zipfile.ZIP_BZIP2,"
            " zipfile.ZIP_LZMA][i % 4]\n"
            "        info = zipfile.ZipInfo(n, (2019 + i, 1 + i, 2 + i, i, 3 * i, 0))\n"
            "        info.compress_type = method\n"
            "        with z.open(info, 'w', force_zip64=True) as f:\n"
            "            f.write((n * (i + 1)).encode())\n");
        QCOMPARE(QProcess::execute("python3", {"-c", script, path, "plain.txt", longName, wide,
                                               "dir/", "UPPER/CASE.TXT"}),
                 0);
    } else if (maker == "cp437") {
        QVERIFY(ArchiveBuilder::codePageArchive(
            path, "cp437", {QString::fromUtf8("Ä/bçd.txt"), QString::fromUtf8("░▒▓ box.txt")}));
    } else {
        const quint64 size = maker == "zip64" ? 5'000'000'123ULL : ~quint64(0) - 5;
        QVERIFY(ArchiveBuilder::writeFile(
            dir->path(), "made.zip",
            ArchiveBuilder::declaredSizeArchive({"big.bin", "b/huge.iso"}, size)));
    }

    ScriptedResponder responder;
    Form1 *window = listInto(path);
    QVERIFY(window);
    QStringList rows, names;
    qint64 total = 0;
    {
        using namespace Unzip;
        resetUnzipControl();
        UnzipControl &duz = unzipControl();
        duz.set(ArchivePath, path);
        duz.set(Action, Count);
        QCOMPARE(duz.get(ResultCode).toInt(), 0);
        const qint64 count = duz.get(EntryCount).toLongLong();
        for (qint64 i = 0; i < count; ++i) {
            duz.set(Action, NextEntry);
            const qint64 size = duz.get(UncompressedSize).value<qint64>();
            names.append(duz.get(StoredName).toString());
            rows.append(displayRow(names.last(), duz.get(DateTime).toString(), size,
                                   duz.get(CompressedSize).value<qint64>(),
                                   int(duz.get(Method).value<qint64>())));
            total = size > std::numeric_limits<qint64>::max() - total
                        ? std::numeric_limits<qint64>::max()
                        : total + std::max<qint64>(size, 0);
        }
    }
    QVERIFY(rows.size() >= 2);
    QCOMPARE(rowTexts(window), rows);
    QCOMPARE(companions(window), names);
    QCOMPARE(window->Label13->text(), sizeText(double(total)));
    QCOMPARE(window->Label17->text(), fileCountText(rows.size()));
}

void TestListing::originalOrderOnVanishedArchive()
{
    const QString path = dir->filePath("gone.zip");
    QVERIFY(ZipFixture::write(path, {{"b.txt", "bb"}, {"a.txt", "a"}}));
    Form1 *window = listInto(path);
    window->sortItemClicked(0);
    const QStringList sorted = rowTexts(window);
    QVERIFY(QFile::remove(path));

    ScriptedResponder responder;
    responder.queueMessageReply(1);
    window->sortItemClicked(2);
    QCOMPARE(responder.messages().size(), 1);
    QCOMPARE(responder.messages()[0].text, path + " is not a valid Zip file!");
    QCOMPARE(responder.messages()[0].flags, 48);
    QCOMPARE(rowTexts(window), sorted);
    QCOMPARE(window->List1->count(), 2);
}

void TestListing::damagedArchiveIsReported()
{
    const QString path = dir->filePath("damaged.zip");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200, 'x'));
    file.close();
    ScriptedResponder responder;
    responder.queueMessageReply(1);
    Form1 *window = listInto(path);
    QCOMPARE(responder.messages().size(), 1);
    QVERIFY2(responder.messages()[0].text.startsWith("UNZIP error: "),
             qPrintable(responder.messages()[0].text));
    QCOMPARE(responder.messages()[0].flags, 48);
    // The listing still runs: no rows, status strip for what there is.
    QCOMPARE(window->List1->count(), 0);
    QCOMPARE(window->Label11->text(), "damaged.zip");
    QCOMPARE(window->Label14->text(), "200");
}

void TestListing::largeArchiveShowsSaving()
{
    // Over 21 MB on disk, so that its length times 100 exceeds 32 bits.
    QByteArray noise(22'000'000, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const QString path = dir->filePath("large.zip");
    QVERIFY(ZipFixture::write(
        path, {{"noise.bin", noise, true}, {"zeros.bin", QByteArray(66'000'000, '\0')}}));
    noise.clear();
    Form1 *window = listInto(path);
    const qint64 length = QFileInfo(path).size();
    QVERIFY(length > 21'474'837);
    QCOMPARE(window->Label15->text(), QString::number(100 - length * 100 / 88'000'000) + "%");
    QCOMPARE(window->Label13->text(), "83.92MB");
}

// Two entries declaring 2^63 bytes each: the total holds at the largest size, never wraps.
void TestListing::hostileSizesSaturate()
{
    const QString path = dir->filePath("hostile.zip");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ArchiveBuilder::declaredSizeArchive({"a.bin", "b.bin"}, quint64(1) << 63));
    }
    Form1 *window = listInto(path);
    QCOMPARE(window->List1->count(), 2);
    const qint64 largest = std::numeric_limits<qint64>::max();
    QVERIFY(window->List1->rowText(0).contains('\t' + QString::number(largest) + '\t'));
    QCOMPARE(window->Label13->text(), sizeText(double(largest)));
    QCOMPARE(window->Label15->text(), "100%");
}

void TestListing::hundredThousandEntries()
{
    QList<ZipFixture::Entry> entries;
    const int count = 100'000;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append({QStringLiteral("f/%1.txt").arg(i), QByteArray::number(i), true});
    const QString path = dir->filePath("many.zip");
    QVERIFY(ZipFixture::write(path, entries));
    qint64 total = 0;
    for (const auto &e : entries)
        total += e.data.size();
    entries.clear();

    Form1 *window = listInto(path);
    QCOMPARE(window->List1->count(), count);
    QCOMPARE(companions(window).size(), count);
    QCOMPARE(window->List1->companion(count - 1), "f/99999.txt");
    QCOMPARE(window->Label17->text(), "Contains 100000 Files");
    QCOMPARE(window->Label13->text(), sizeText(double(total)));
    window->sortItemClicked(1);
    QCOMPARE(window->List1->count(), count);
    QCOMPARE(window->List1->companion(0), "f/0.txt");
}

QTEST_MAIN(TestListing)
#include "tst_listing.moc"

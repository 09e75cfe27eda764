// Printing the listing: the pages read back from a PDF printer (page breaks, the heading on
// every page, fonts, columns) and the print command of the archive window.
#include "ArchiveBuilder.h"
#include "PdfReader.h"
#include "ScriptedResponder.h"
#include "TempHome.h"
#include "WindowRows.h"

#include "platform/Pointer.h"
#include "tarnwick/app/StartUp.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/maintenance/PrintListing.h"
#include "tarnwick/state/ProgramState.h"

#include <QAction>
#include <QFontMetricsF>
#include <QListWidget>
#include <QLocale>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using PdfReader::Line;
using PdfReader::Page;

namespace {
// The page geometry of the printout, in points.
constexpr double marginLeft = 75;  // 1500 twips
constexpr double marginTop = 25;   // 500 twips
constexpr double footReserve = 60; // 1200 twips
// Positions read back from the PDF are good to about a point (glyph boxes, device rounding).
constexpr double tolerance = 1.5;

const QString noPrinterText =
    "There is no default printer set up, so the listing cannot be printed.\n"
    "Set up a printer and try again.";
const QString failedText = "The listing could not be printed.\n"
                           "Check that the printer is ready and try again.";

std::unique_ptr<QPrinter> pdfPrinter(const QString &path, QPageSize::PageSizeId paper,
                                     QPageLayout::Orientation orientation, const QMarginsF &margins)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageLayout(QPageLayout(QPageSize(paper), orientation, margins, QPageLayout::Point));
    return printer;
}

std::unique_ptr<QPrinter> a4Printer(const QString &path)
{
    return pdfPrinter(path, QPageSize::A4, QPageLayout::Portrait, QMarginsF(18, 18, 18, 18));
}

// A row as the printout shows it: its fields with single blanks between their words.
QString printedText(const QString &row)
{
    QStringList fields;
    for (const QString &field : row.split(QChar(9)))
        fields.append(field.simplified());
    return fields.join(QLatin1Char(' ')).simplified();
}

QStringList printedTexts(const QStringList &rows)
{
    QStringList out;
    for (const QString &row : rows)
        out.append(printedText(row));
    return out;
}

// The heading lines a printout made now may carry (the date may turn over while it prints).
QStringList headingTexts(const QDate &before)
{
    QStringList out;
    for (const QDate &day : {before, QDate::currentDate()})
        out.append(
            ("Tarnwick V2.6 " + QLocale::system().toString(day, QLocale::LongFormat)).simplified());
    return out;
}

// Sets (or with nullopt unsets) an environment variable and restores it when it goes.
class EnvGuard
{
public:
    EnvGuard(const char *name, const std::optional<QByteArray> &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        value ? void(qputenv(name, *value)) : void(qunsetenv(name));
    }
    ~EnvGuard() { had_ ? void(qputenv(name_, old_)) : void(qunsetenv(name_)); }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

void fillList(QStringList &list, int count)
{
    for (int i = 0; i < count; ++i)
        list.append(displayRow(QStringLiteral("folder/File%1.txt").arg(i, 4, 10, QChar('0')),
                               QStringLiteral("12-01-25 09:%1").arg(i % 60, 2, 10, QChar('0')),
                               1000 + i * 37, 400 + i, 8));
}
} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageBreaks_data();
    void pageBreaks();
    void headingAndFonts();
    void columns();

    void failureWhilePrinting();

    void printCommand_data();
    void printCommand();
    void emptyWindow();
    void printerMissingOrFailing_data();
    void printerMissingOrFailing();
    void noPlatformPrinter();

private:
    QString makeArchive();

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedResponder> responder;
    MDIForm1 *frame = nullptr;
};

void TestPrint::init()
{
    resetProgramState();
    home = std::make_unique<TempHome>();
    QVERIFY(home->isValid());
    dir = std::make_unique<QTemporaryDir>();
    responder = std::make_unique<ScriptedResponder>();
    registerPrintCommands();
}

void TestPrint::cleanup()
{
    setPrinterSource({});
    delete frame;
    frame = nullptr;
    responder.reset();
    dir.reset();
    home.reset();
}

void TestPrint::pageBreaks_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QMarginsF>("margins");
    QTest::addColumn<int>("rows");
    QTest::newRow("A4 portrait") << int(QPageSize::A4) << false << QMarginsF(18, 36, 18, 36) << 170;
    QTest::newRow("Letter landscape, wide top")
        << int(QPageSize::Letter) << true << QMarginsF(20, 90, 20, 10) << 120;
    QTest::newRow("A5 landscape, no margins")
        << int(QPageSize::A5) << true << QMarginsF(0, 0, 0, 0) << 90;
}

// Every page starts with the heading; the rows run on in order, each at the left margin, and a
// page takes rows while the position before a row is within the printable height less the
// reserve at the foot.
void TestPrint::pageBreaks()
{
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(QMarginsF, margins);
    QFETCH(int, rows);
    QStringList list;
    fillList(list, rows);
    const QString pdf = dir->filePath("listing.pdf");
    const auto printer =
        pdfPrinter(pdf, QPageSize::PageSizeId(paper),
                   landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins);
    const QDate today = QDate::currentDate();
    QVERIFY(printRows(*printer, list));

    const QList<Page> pages = PdfReader::readPages(pdf);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QStringList printed;
    for (int p = 0; p < pages.size(); ++p) {
        const Page &page = pages[p];
        const QString where = QStringLiteral("page %1").arg(p + 1);
        QVERIFY2(page.lines.size() >= 3, qPrintable(where));
        const Line &heading = page.lines.front();
        QVERIFY2(headingTexts(today).contains(heading.text()), qPrintable(heading.text()));
        QVERIFY2(qAbs(heading.left() - (margins.left() + marginLeft)) < tolerance,
                 qPrintable(where));
        QVERIFY2(qAbs(heading.top() - (margins.top() + marginTop)) < tolerance, qPrintable(where));

        const double pitch = page.lines[2].top() - page.lines[1].top();
        const double printable = page.size.height() - margins.top() - margins.bottom();
        const double lastTop = margins.top() + marginTop + printable - footReserve;
        for (int i = 1; i < page.lines.size(); ++i) {
            const Line &row = page.lines[i];
            QVERIFY2(qAbs(row.left() - (margins.left() + marginLeft)) < tolerance,
                     qPrintable(where + ": " + row.text()));
            QVERIFY2(row.top() <= lastTop + tolerance, qPrintable(where + ": " + row.text()));
            printed.append(row.text());
        }
        // A page ends only when the next row would start past the limit.
        if (p + 1 < pages.size())
            QVERIFY2(page.lines.back().top() + pitch > lastTop - tolerance, qPrintable(where));
    }
    QCOMPARE(printed, printedTexts(list));
}

// The heading is 12 point and the rows 10 point, nothing bold; 52 blanks part the title from
// the date, and a blank line follows the heading.
void TestPrint::headingAndFonts()
{
    QStringList list;
    fillList(list, 3);
    const QString pdf = dir->filePath("fonts.pdf");
    const auto printer = a4Printer(pdf);
    QVERIFY(printRows(*printer, list));

    const QList<Page> pages = PdfReader::readPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QList<Line> &lines = pages[0].lines;
    QCOMPARE(lines.size(), 4);
    const Line &heading = lines[0];
    const double rowHeight = lines[1].height();
    QVERIFY2(qAbs(heading.height() / rowHeight - 1.2) < 0.02,
             qPrintable(QString::number(heading.height() / rowHeight)));
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY(qAbs(lines[i].height() - rowHeight) < 0.01);
    // The heading's line is 1.2 times a row's: the blank line takes one more of them.
    const double rowPitch = lines[2].top() - lines[1].top();
    QVERIFY2(qAbs(lines[1].top() - heading.top() - 2 * 1.2 * rowPitch) < tolerance,
             qPrintable(QString::number(lines[1].top() - heading.top())));

    QVERIFY(heading.words.size() >= 3);
    QCOMPARE(heading.words[1].text, "V2.6");
    QFont font("Arial");
    font.setPointSizeF(12);
    const double blank =
        QFontMetricsF(font, printer.get()).horizontalAdvance(' ') * 72 / printer->resolution();
    const double blanks = (heading.words[2].xMin - heading.words[1].xMax) / blank;
    QVERIFY2(qAbs(blanks - 52) < 0.5, qPrintable(QString::number(blanks)));

    const QStringList fonts = PdfReader::fontNames(pdf);
    QVERIFY(!fonts.isEmpty());
    for (const QString &name : fonts)
        QVERIFY2(!name.contains("bold", Qt::CaseInsensitive), qPrintable(name));
}

// The fields of the rows line up in columns; a field that runs past its column moves the rest
// of its row along instead of printing over it, and the row is back in its columns once the
// fields after it have made up the room.
void TestPrint::columns()
{
    const QStringList list({displayRow("a.txt", "01-02-24 10:00", 5, 5, 0),
                            displayRow("Longer-Name_here.txt", "12-31-99 23:59", 123456, 654, 8),
                            displayRow(QString(30, 'M'), "06-15-20 12:30", 1234567, 123456, 8),
                            displayRow("b.txt", "07-07-07 07:07", 98765432, 1234567, 6),
                            displayRow("c.txt", "03-03-03 03:03", 777, 77, 1)});
    const QString pdf = dir->filePath("columns.pdf");
    QVERIFY(printRows(*a4Printer(pdf), list));

    const QList<Page> pages = PdfReader::readPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QList<Line> rows = pages[0].lines.mid(1);
    QCOMPARE(rows.size(), 5);
    QStringList texts;
    for (const Line &row : rows) {
        texts.append(row.text());
        QVERIFY2(row.words.size() == 7, qPrintable(row.text())); // the date is two words
        for (int w = 1; w < row.words.size(); ++w)
            QVERIFY2(row.words[w].xMin > row.words[w - 1].xMax, qPrintable(row.text()));
    }
    QCOMPARE(texts, printedTexts(list));
    auto start = [&rows](int row, int word) { return rows[row].words[word].xMin; };
    // The rows that fit their columns start each field at the same place.
    for (int w = 0; w < 7; ++w) {
        for (int row : {1, 4})
            QVERIFY2(qAbs(start(0, w) - start(row, w)) < 0.1, qPrintable(rows[row].text()));
    }
    // The wide name pushes the date; the long packed size pushes the ratio.
    QVERIFY(start(2, 1) > start(0, 1) + 1);
    QVERIFY(qAbs(start(2, 6) - start(0, 6)) < 0.1);
    QVERIFY(qAbs(start(3, 4) - start(0, 4)) < 0.1);
    QVERIFY(start(3, 5) > start(0, 5) + 1);
    QVERIFY(qAbs(start(3, 6) - start(0, 6)) < 0.1);
}

// A printer that stops taking the document part way is a failure, not a printed listing.
void TestPrint::failureWhilePrinting()
{
    QStringList list;
    fillList(list, 3000);
    QVERIFY(!printRows(*a4Printer("/dev/full"), list));
}

QString TestPrint::makeArchive()
{
    const QString source = dir->filePath("source");
    const QString archive = dir->filePath("archive.zip");
    const QList<QPair<QString, QByteArray>> files{
        {"cherry.txt", QByteArray(3000, 'c')},
        {"apple.txt", QByteArray(20, 'a')},
        {"docs/banana.txt", QByteArray(70000, 'b')},
        {"date.bin", ArchiveBuilder::randomBytes(800, 7)}};
    QStringList names;
    for (const auto &f : files)
        names.append(f.first);
    if (!ArchiveBuilder::writeFiles(source, files))
        return {};
    return ArchiveBuilder::zipFiles(source, archive, names).exitCode == 0 ? archive : QString();
}

void TestPrint::printCommand_data()
{
    QTest::addColumn<int>("sort");
    QTest::newRow("original order") << -1;
    QTest::newRow("by name") << 0;
    QTest::newRow("by size") << 1;
}

// "&Print" prints the window's rows in the order shown, under the hourglass.
void TestPrint::printCommand()
{
    QFETCH(int, sort);
    frame = startFrame(QString());
    const QString archive = makeArchive();
    QVERIFY(!archive.isEmpty());
    listCommandLineArchive(archive);
    Form1 *window = archiveWindows[1];
    QCOMPARE(window->List1->count(), 4);
    if (sort >= 0)
        window->sortItemClicked(sort);
    const QStringList shown = rowTexts(window);

    const QString pdf = dir->filePath("command.pdf");
    int pointerWhilePrinting = -1;
    setPrinterSource([&] {
        pointerWhilePrinting = windowPointer(window);
        return a4Printer(pdf);
    });
    QAction *print = window->menuItem("mnuFileItem", 5);
    QVERIFY(print && print->isEnabled());
    QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    const QDate today = QDate::currentDate();
    print->trigger();

    QCOMPARE(pointerWhilePrinting, int(Pointer::Hourglass));
    QCOMPARE(windowPointer(window), int(Pointer::Default));
    QVERIFY(responder->messages().isEmpty());
    const QList<Page> pages = PdfReader::readPages(pdf);
    QCOMPARE(pages.size(), 1);
    QStringList printed;
    for (const Line &line : pages[0].lines)
        printed.append(line.text());
    QVERIFY(headingTexts(today).contains(printed.takeFirst()));
    QCOMPARE(printed, printedTexts(shown));
}

// A window without rows prints one page that holds the heading alone.
void TestPrint::emptyWindow()
{
    frame = startFrame(QString());
    Form1 *window = archiveWindows[1];
    QVERIFY(window->showsNoArchive());
    QCOMPARE(window->List1->count(), 0);
    const QString pdf = dir->filePath("empty.pdf");
    setPrinterSource([&] { return a4Printer(pdf); });
    const QDate today = QDate::currentDate();
    QVERIFY(runCommand(*window, "mnuFileItem", 5));

    QVERIFY(responder->messages().isEmpty());
    const QList<Page> pages = PdfReader::readPages(pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].lines.size(), 1);
    QVERIFY(headingTexts(today).contains(pages[0].lines[0].text()));
}

void TestPrint::printerMissingOrFailing_data()
{
    QTest::addColumn<QString>("output"); // where the printer writes; empty for no printer
    QTest::addColumn<QString>("message");
    QTest::newRow("no default printer") << QString() << noPrinterText;
    // A PDF in a folder that does not exist cannot be opened.
    QTest::newRow("printer cannot be opened") << "missing/folder/listing.pdf" << failedText;
}

// Without a printer, or when it fails, the user is told and the pointer comes back.
void TestPrint::printerMissingOrFailing()
{
    QFETCH(QString, output);
    QFETCH(QString, message);
    frame = startFrame(QString());
    const QString archive = makeArchive();
    QVERIFY(!archive.isEmpty());
    listCommandLineArchive(archive);
    Form1 *window = archiveWindows[1];
    const QString pdf = output.isEmpty() ? QString() : QDir(dir->path()).filePath(output);
    setPrinterSource(
        [&]() -> std::unique_ptr<QPrinter> { return pdf.isEmpty() ? nullptr : a4Printer(pdf); });
    responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*window, "mnuFileItem", 5));

    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, message);
    QCOMPARE(responder->messages()[0].flags, int(MsgBox::Exclamation));
    QCOMPARE(windowPointer(window), int(Pointer::Default));
}

// With no print service to ask, the platform has no default printer and the user is told so.
void TestPrint::noPlatformPrinter()
{
    const EnvGuard server("CUPS_SERVER", QFile::encodeName(dir->filePath("no-such-socket")));
    const EnvGuard printer("PRINTER", std::nullopt);
    const EnvGuard destination("LPDEST", std::nullopt);
    QVERIFY(defaultPrinter() == nullptr);
    frame = startFrame(QString());
    responder->queueMessageReply(MsgBox::Ok);
    QVERIFY(runCommand(*archiveWindows[1], "mnuFileItem", 5));
    QCOMPARE(responder->messages().size(), 1);
    QCOMPARE(responder->messages()[0].text, noPrinterText);
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"

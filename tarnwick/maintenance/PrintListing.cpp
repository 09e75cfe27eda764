#include "tarnwick/maintenance/PrintListing.h"

#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "platform/Twips.h"
#include "tarnwick/archive/Commands.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/maintenance/PrintSurface.h"
#include "tarnwick/maintenance/PrintTexts.h"

#include <QDate>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// Page geometry in twips.
constexpr int leftMargin = 1500;
constexpr int topMargin = 500;
// A new page starts when the position is closer than this to the printable area's foot.
constexpr int footReserve = 1200;
constexpr int headingBlanks = 52;
constexpr double headingPoints = 12;
constexpr double rowPoints = 10;
constexpr double listPoints = 8.25;
const QString fontName = QStringLiteral("Arial");

PrinterSource printerSource;

// The window's column stops, from the first, widened from its list's font to the printed one so
// the fields line up as they do on the screen.
std::vector<double> printedStops()
{
    const std::vector<int> stops = Form1::columnStops();
    std::vector<double> out;
    for (int stop : stops)
        out.push_back(Twips::fromPixels(stop - stops.front()) * rowPoints / listPoints);
    return out;
}

// The title, the blanks and today as the platform's long date.
QString printHeading(const QDate &today)
{
    return PrintText::headingTitle() + QString(headingBlanks, QLatin1Char(' ')) +
           QLocale::system().toString(today, QLocale::LongFormat);
}
} // namespace

bool DoNewPageA(PrintSurface &printer, bool ejectPage)
{
    if (ejectPage && !printer.newPage())
        return false;
    // Qt offers no print quality of its own: the printer's setting stands.
    printer.resetOrigin();
    printer.printText(QString());
    printer.setBold(false);
    printer.setCurrentX(leftMargin);
    printer.setCurrentY(topMargin);
    printer.moveOriginToPosition();
    printer.setFontName(fontName);
    printer.setFontSize(headingPoints);
    printer.printText(printHeading(QDate::currentDate()));
    printer.printText(QStringLiteral(" "));
    printer.setFontSize(rowPoints);
    return true;
}

bool printRows(QPrinter &printer, const QStringList &rows)
{
    PrintSurface surface(printer);
    if (!surface.begin())
        return false;
    surface.setTabStops(printedStops());
    bool printed = DoNewPageA(surface, false);
    for (qsizetype i = 0; printed && i < rows.size(); ++i) {
        if (surface.currentY() > surface.scaleHeight() - footReserve)
            printed = DoNewPageA(surface, true);
        else
            surface.setCurrentX(0);
        if (printed)
            surface.printText(rows[i]);
    }
    // A document cut short is still ended, so the painter lets go of the printer.
    return surface.end() && printed;
}

void setPrinterSource(PrinterSource source)
{
    printerSource = std::move(source);
}

std::unique_ptr<QPrinter> defaultPrinter()
{
    if (printerSource)
        return printerSource();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

void printListing(Form1 &window)
{
    setWindowPointer(&window, Pointer::Hourglass);
    const std::unique_ptr<QPrinter> printer = defaultPrinter();
    const bool printed = printer && printRows(*printer, window.List1->rowTexts());
    setWindowPointer(&window, Pointer::Default);
    if (!printer)
        msgBox(PrintText::noDefaultPrinter(), MsgBox::Exclamation);
    else if (!printed)
        msgBox(PrintText::printFailed(), MsgBox::Exclamation);
}

void registerPrintCommands()
{
    setCommandHandler(QStringLiteral("mnuFileItem"), 5,
                      [](Form1 &window, int) { printListing(window); });
}

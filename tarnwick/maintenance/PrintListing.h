#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class Form1;
class PrintSurface;
class QPrinter;

/// Starts a page with the heading; when `ejectPage` is true it first ends the current page.
/// False when the printer failed to start the new page.
bool DoNewPageA(PrintSurface &printer, bool ejectPage);

/// Prints `rows` (a window's row texts, in display order) on `printer`, a heading on every
/// page. False when the printer could not be opened or failed while printing.
bool printRows(QPrinter &printer, const QStringList &rows);

/// Where the print command gets its printer: the platform's default printer, or nullptr when
/// none is set up. Tests put a PDF printer in its place.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
/// Replaces the source; an empty one restores the default printer.
void setPrinterSource(PrinterSource source);
/// The default printer, or nullptr when none is set up.
std::unique_ptr<QPrinter> defaultPrinter();

/// "&Print": prints the window's rows on the printer of the source, under the hourglass. A
/// missing or failing printer is reported in a message.
void printListing(Form1 &window);

/// Registers the print command.
void registerPrintCommands();

/*
 * Reads a window's archive through the shared unzip control and turns the result into list rows
 * and status strip texts. listArchive() runs the sequence: it counts the entries, reports a
 * failure or offers a repair, hands the entry table to the list and then fills the labels using
 * the text helpers. Row text is made separately, from a table entry or from loose values, and both
 * ways end in writeRow(), so their columns agree. The row writers fill a buffer supplied by the
 * caller and return a length; they add no terminator and do not check the space left.
 */
#include "tarnwick/archive/Listing.h"

#include "engine/EntryTable.h"
#include "engine/ListingText.h"
#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "engine/ZipMethodNames.h"
#include "platform/Dialogs.h"
#include "shared/MessageTables.h"
#include "tarnwick/archive/ArchiveTexts.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ListingModel.h"
#include "tarnwick/archive/ListingView.h"
#include "tarnwick/archive/RepairOffer.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/UnzipAccess.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {
// The three numbers belong together: three dots and a tail of 19 make 22, the longest name shown
// whole. Padding to 28 leaves at least six spaces after an ASCII name.
constexpr int nameLimit = 22;
constexpr int nameTail = 19;
constexpr int nameWidth = 28;
constexpr int dateWidth = 15;

QString wholeNumberText(double x)
{
    return QString::number(std::llround(x));
}

// "####.00": no leading zero, two decimals.
QString hundredthsText(double x)
{
    // Rounding to whole hundredths first lets a carry reach the integer part: 1.999 becomes 200
    // and prints "2.00", while 0.98 prints ".98".
    const qint64 cents = std::llround(x * 100.0);
    const qint64 whole = cents / 100;
    const QString fraction = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return (whole ? QString::number(whole) : QString()) + QLatin1Char('.') + fraction;
}

QString archiveFileName(const QString &path)
{
    // Without a separator the index is -1, so the text from position 0, the whole path, is
    // returned.
    int cut = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    cut = std::max(cut, int(path.lastIndexOf(QLatin1Char('\\'))));
#endif
    return path.mid(cut + 1);
}
} // namespace

QString methodName(int code)
{
    // Made once: every listed row asks. Every named method has a number below 100.
    static const std::array<QString, 100> names = [] {
        std::array<QString, 100> made;
        for (int m = 0; m < int(made.size()); ++m)
            made[std::size_t(m)] = QString::fromLatin1(zipMethodName(m));
        return made;
    }();
    // Negative codes, codes from 100 up and numbers without a name all end in the "unknown" text.
    if (code >= 0 && code < int(names.size()) && !names[std::size_t(code)].isEmpty())
        return names[std::size_t(code)];
    return ArchiveText::unknown();
}

qint64 entryRatio(qint64 uncompressed, qint64 compressed)
{
    // An empty entry would divide by zero below; its ratio is 0.
    if (uncompressed == 0)
        return 0;
    // 200 bytes packed into 175 save 12.5 percent, which becomes 12. An entry that grew, say from
    // 100 to 112 bytes, gives -12 and is shown as 0.
    const double saved = 100.0 * double(uncompressed - compressed) / double(uncompressed);
    const qint64 ratio = qint64(std::nearbyint(saved)); // the default rounding: halves to even
    return ratio < 0 ? 0 : ratio;
}

QString sizeText(double bytes)
{
    // Exactly 1000 bytes stays in bytes and exactly 1000 KB stays in KB.
    if (bytes <= 1000)
        return wholeNumberText(bytes);
    // 1001 bytes is 0.98 KB and rounds to 1. One byte more than 1000 KB moves on to MB and prints
    // as ".98".
    double x = bytes / 1024;
    if (x <= 1000)
        return wholeNumberText(x) + ArchiveText::unitKB();
    x /= 1024;
    return hundredthsText(x) + ArchiveText::unitMB();
}

namespace {
// Appends the decimal digits of a non-negative number.
char16_t *appendNumber(char16_t *out, qint64 value)
{
    // Digits come out lowest first, so they are collected here and copied in reverse. The loop
    // body runs once even for 0, which gives "0"; the largest qint64 has 19 digits.
    char16_t digits[24];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

char16_t *appendText(char16_t *out, QStringView text)
{
    for (QChar c : text)
        *out++ = c.unicode();
    return out;
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}
} // namespace

namespace {
// The sum is 187 units. A name takes at most 59 of them (three dots and 56 characters), the date
// 15, three numbers 19 digits each, and the tabs and percent sign 6, which leaves 50 for the
// method name. Widening a column means checking this sum again.
static_assert(rowCapacity >= 3 * nameWidth + dateWidth + 3 * 24 + 16);

// Appends the name column: the lower-cased base name, shortened, padded to its width.
char16_t *appendShownName(char16_t *buffer, QStringView storedName)
{
    QStringView name = storedName.mid(storedName.lastIndexOf(u'/') + 1);
    const bool shortened = name.size() > nameLimit;
    // A name of 23 characters loses its first four and gains three dots. Cutting at the front
    // keeps the extension visible.
    if (shortened) {
        name = name.right(nameTail);
        if (name.front().isLowSurrogate()) // never half a character
            name = name.mid(1);
    }
    char16_t *out = buffer;
    if (shortened)
        out = appendText(out, u"...");
    // Plain ASCII names are lowered in place; only other names pay for a temporary QString.
    bool ascii = true;
    for (QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        for (QChar c : name)
            *out++ = asciiLower(c.unicode());
    } else {
        // Case mapping beyond ASCII may change the length; at most a few characters each.
        out = appendText(out, name.toString().toLower().left(2 * nameWidth));
    }
    // Pads short names but cuts nothing, so a name that grew in lower-casing may pass the column
    // width.
    while (out - buffer < nameWidth)
        *out++ = u' ';
    return out;
}

// Writes a display row into `buffer` (rowCapacity units) and returns its length. One buffer
// and no QString per field: this runs for every entry of archives with 100,000s of them.
qsizetype writeRow(char16_t *buffer, QStringView storedName, QStringView dateTime,
                   qint64 uncompressed, qint64 compressed, int method)
{
    char16_t *out = appendShownName(buffer, storedName);
    *out++ = u'\t';
    out = appendText(out, dateTime.left(dateWidth));
    *out++ = u'\t';
    // appendNumber() takes no negative values, so a negative size is written as 0.
    out = appendNumber(out, std::max<qint64>(uncompressed, 0));
    *out++ = u'\t';
    out = appendNumber(out, std::max<qint64>(compressed, 0));
    *out++ = u'\t';
    out = appendNumber(out, entryRatio(uncompressed, compressed));
    *out++ = u'%';
    *out++ = u'\t';
    out = appendText(out, methodName(method));
    return out - buffer;
}
} // namespace

QString displayRow(const QString &storedName, const QString &dateTime, qint64 uncompressed,
                   qint64 compressed, int method)
{
    // The row has no terminating zero, so its length must be passed along to fromUtf16, which
    // copies the text out of this local buffer.
    char16_t buffer[rowCapacity];
    return QString::fromUtf16(
        buffer, writeRow(buffer, storedName, dateTime, uncompressed, compressed, method));
}

QString fileCountText(qint64 count)
{
    return ArchiveText::contains() + QString::number(count) +
           (count == 1 ? ArchiveText::oneFile() : ArchiveText::manyFiles());
}

QString savingText(qint64 archiveLength, qint64 uncompressedTotal)
{
    // An archive without content saves nothing (and must not keep another archive's figure).
    if (uncompressedTotal <= 0)
        return QStringLiteral("0%");
    // The integer division drops the fraction: an archive of 300 bytes holding 900 gives 100 - 33,
    // "67%". The archive's whole file length counts here, headers included, unlike in
    // entryRatio().
    return QString::number(100 - archiveLength * 100 / uncompressedTotal) + QLatin1Char('%');
}

std::optional<QString> archiveDateText(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime when = info.lastModified();
    if (!when.isValid())
        return std::nullopt;
    // The C locale keeps AM and PM the same whatever the system language.
    return QLocale::c().toString(when, QStringLiteral("MM/dd/yy  h:mm AP"));
}

qsizetype writeTableRow(const EntryTable &table, qsizetype entry, char16_t *buffer)
{
    // The date from the table's fields straight into the row: no text made per row.
    char date[dosDateTimeLength];
    writeDosDateTime(date, table.dosDate(entry), table.dosTime(entry));
    char16_t wideDate[dosDateTimeLength];
    // Widens each char to a UTF-16 unit. The field has a fixed length and is passed on with it.
    std::copy(std::begin(date), std::end(date), wideDate);
    return writeRow(buffer, table.storedName(entry), QStringView(wideDate, dosDateTimeLength),
                    table.uncompressedSize(entry), table.compressedSize(entry),
                    table.method(entry));
}

qsizetype writeShownName(QStringView storedName, char16_t *buffer)
{
    return appendShownName(buffer, storedName) - buffer;
}

QString tableRowText(const EntryTable &table, qsizetype entry)
{
    char16_t buffer[rowCapacity];
    return QString::fromUtf16(buffer, writeTableRow(table, entry, buffer));
}

void listArchive(Form1 &window)
{
    using namespace Unzip;
    // Makes this window's slot and archive the current ones in the shared state before the control
    // is used.
    activeSlot = window.tag().toInt();
    currentArchivePath = window.archivePath();

    resetUnzipControl();
    UnzipControl &duz = unzipControl();
    duz.set(ArchivePath, currentArchivePath);
    duz.set(Action, Count);
    const qint64 count = duz.get(EntryCount).toLongLong();
    int code = duz.get(ResultCode).toInt();
    // These two codes count as no error, so no message appears for them.
    if (code == UnzipCode::Skipped || code == UnzipCode::FileNotFound)
        code = 0;
    // The code is read again because the variable may just have been set to 0. A cancelled or
    // skipped read stops here with the old rows and labels kept; a file not found goes on without
    // a message.
    const int again = duz.get(ResultCode).toInt();
    if (again == UnzipCode::Cancelled || again == UnzipCode::Skipped)
        return;
    if (code != 0) {
        const QString problem = withFailureDetail(unzipMessage(code), duz.lastFailure());
        switch (offerRepair(currentArchivePath, code, problem)) {
        case RepairOffered::Repaired:
            return; // the repair has listed what it recovered
        case RepairOffered::Shown:
            break;
        case RepairOffered::None:
            // Only this case still has to show the problem. After it, as after Shown, the list is
            // filled with whatever entries were read.
            msgBox(problem, MsgBox::Exclamation);
            break;
        }
    }

    std::shared_ptr<const EntryTable> table = duz.entryTable();
    // The total has to be taken before the table is moved into the list below. Without a table it
    // is 0, and the saving then reads "0%".
    const qint64 total = table ? table->uncompressedTotal() : 0;
    window.List1->listing()->setTable(std::move(table));

    window.setStatusEnabled(true);
    window.Label11->setText(archiveFileName(currentArchivePath));
    // A vanished archive keeps what its date and length showed before.
    if (const auto date = archiveDateText(currentArchivePath))
        window.Label12->setText(*date);
    const QFileInfo archive(currentArchivePath);
    if (archive.exists()) {
        window.Label14->setText(sizeText(double(archive.size())));
    }
    window.Label13->setText(sizeText(double(total)));
    if (archive.exists())
        window.Label15->setText(savingText(archive.size(), total));
    window.Label17->setText(fileCountText(count));
}

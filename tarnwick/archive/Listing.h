#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class EntryTable;
class Form1;

/// The name of a ZIP compression method code ("Stored", "Deflate64", ...; "Unknown" for others).
QString methodName(int code);

/// Percentage saved by an entry, rounded half to even; 0 for empty or grown entries.
qint64 entryRatio(qint64 uncompressed, qint64 compressed);

/// A byte count as shown in the status strip: digits up to 1000 bytes, then "KB", then "MB".
QString sizeText(double bytes);

/// One display row: name, date, size, packed size, ratio and method, separated by tabs.
QString displayRow(const QString &storedName, const QString &dateTime, qint64 uncompressed,
                   qint64 compressed, int method);

/// "Contains 1 File" / "Contains n Files".
QString fileCountText(qint64 count);

/// The archive's overall saving ("42%") from its length and the entries' uncompressed total.
QString savingText(qint64 archiveLength, qint64 uncompressedTotal);

/// The archive file's modification time as "mm/dd/yy  h:mm AM"; nullopt when it cannot be read.
std::optional<QString> archiveDateText(const QString &path);

/// Room for any display row, in UTF-16 units.
constexpr int rowCapacity = 3 * 28 + 15 + 3 * 24 + 16;

/// Writes the display row of `table`'s entry `entry` into `buffer` (rowCapacity units) and
/// returns its length: displayRow's text without a QString per field.
qsizetype writeTableRow(const EntryTable &table, qsizetype entry, char16_t *buffer);

/// Writes a row's first field, the shown name of `storedName`, into `buffer` (rowCapacity
/// units) and returns its length.
qsizetype writeShownName(QStringView storedName, char16_t *buffer);

/// The display row of `table`'s entry `entry`.
QString tableRowText(const EntryTable &table, qsizetype entry);

/// Rebuilds `window`'s rows and status strip from the archive it shows (Form1::archivePath());
/// that window becomes the active slot and its archive currentArchivePath.
void listArchive(Form1 &window);

#pragma once

#include "tarnwick/archive/RowList.h"

#include <QString>
#include <QStringList>

#include <optional>

class Form1;
class UnzipControl;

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

/// The rows of an archive, each with its stored name as companion, in the archive's own order.
struct ListedEntries
{
    RowBatch rows;
    qint64 uncompressedTotal = 0;
};

/// Advances `control` through `count` entries (action 2 each) and builds their rows.
ListedEntries readEntries(UnzipControl &control, qint64 count);

/// Rebuilds `window`'s rows and status strip from the archive it shows (Form1::archivePath());
/// that window becomes the active slot and its archive currentArchivePath.
void listArchive(Form1 &window);

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

/// "mm/dd/yy  hh:mm" (two blanks) from the DOS date and time fields of a directory entry.
/// Fields out of range are shown as they are stored; nothing is normalised.
QString dosDateTimeText(std::uint16_t dosDate, std::uint16_t dosTime);

inline constexpr int dosDateTimeLength = 15;

/// The same text as dosDateTimeText, written as dosDateTimeLength characters at `out`: a
/// listing of many entries writes it straight into its buffer.
void writeDosDateTime(char *out, std::uint16_t dosDate, std::uint16_t dosTime);

struct CdEntry;

/// The stored name as Unicode: UTF-8 when the entry is flagged UTF-8 or carries a valid
/// Unicode-path field, code page 437 otherwise. Separators are left as stored.
QString storedNameText(const CdEntry &entry);

/// The archive comment as Unicode. It carries no encoding flag: UTF-8 when the bytes read as
/// UTF-8, code page 437 otherwise.
QString commentText(const QByteArray &raw);

/// Makes the time-zone lookups of this process cheap: with TZ unset the C library re-reads the
/// zone file on every local-time conversion. Sets TZ to the system zone when it is unset.
void pinLocalTimeZone();

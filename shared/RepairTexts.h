#pragma once

#include <QString>

/// Texts of the repair that all three programs show.
namespace RepairText {
/// After a message that the archive cannot be opened or fails its test.
inline const QString tryRepair = QStringLiteral("Try to repair it?");
/// Before the repair of an archive the check found damaged.
inline const QString damagedArchive = QStringLiteral("%1 is damaged: %2");
/// The same when the check named the damaged entries; they follow, one a line.
inline const QString damagedEntries = QStringLiteral("%1 is damaged.");
inline const QString keepOriginalNote =
    QStringLiteral("The repaired archive replaces it; the original is kept beside it.");
inline const QString keepDamaged = QStringLiteral("Keep damaged entries");
/// The repair's result: %1 the number of entries.
inline const QString recovered = QStringLiteral("The archive was repaired: %1 recovered.");
inline const QString oneEntry = QStringLiteral("1 entry");
inline const QString entries = QStringLiteral("%1 entries");
/// Encrypted entries copied as they were: %1 the count text.
inline const QString unchecked =
    QStringLiteral("%1 encrypted, kept without a check (no password was given).");
/// %1 the count text; the damaged entries follow, one a line.
inline const QString damaged = QStringLiteral("%1 damaged:");
/// One damaged entry: %1 its name, %2 why.
inline const QString damagedEntry = QStringLiteral("%1: %2");
inline const QString partKept = QStringLiteral(" (what could be read is kept as %1)");
inline const QString reasonBadCrc = QStringLiteral("its data does not match its CRC");
inline const QString reasonCutShort = QStringLiteral("the archive ends inside it");
inline const QString reasonBadData = QStringLiteral("its compressed data is broken");
inline const QString reasonMissingVolume = QStringLiteral("part of it is on a missing volume");
inline const QString reasonUnknownMethod =
    QStringLiteral("its compression method cannot be checked");
/// A repair that found entries, all of them damaged, and kept none.
inline const QString nothingRecovered = QStringLiteral(
    "Not one entry could be recovered whole (Keep damaged entries keeps what can be read).");
/// %1 the path the original went to.
inline const QString originalKept = QStringLiteral("The original is kept as %1.");
inline const QString damagedSuffix = QStringLiteral(".damaged");
} // namespace RepairText

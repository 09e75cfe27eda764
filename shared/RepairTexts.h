#pragma once

#include <QCoreApplication>
#include <QString>

/// Texts of the repair that all three programs show.
class RepairText
{
    Q_DECLARE_TR_FUNCTIONS(RepairText)

public:
    /// After a message that the archive cannot be opened or fails its test.
    static QString tryRepair() { return tr("Try to repair it?"); }
    /// Before the repair of an archive the check found damaged.
    static QString damagedArchive() { return tr("%1 is damaged: %2"); }
    /// The same when the check named the damaged entries; they follow, one a line.
    static QString damagedEntries() { return tr("%1 is damaged."); }
    static QString keepOriginalNote()
    {
        return tr("The repaired archive replaces it; the original is kept beside it.");
    }
    static QString keepDamaged() { return tr("Keep damaged entries"); }
    /// The repair's result: %1 the number of entries.
    static QString recovered() { return tr("The archive was repaired: %1 recovered."); }
    static QString oneEntry() { return tr("1 entry"); }
    static QString entries() { return tr("%1 entries"); }
    /// Encrypted entries copied as they were: %1 the count text.
    static QString unchecked()
    {
        return tr("%1 encrypted, kept without a check (no password was given).");
    }
    /// %1 the count text; the damaged entries follow, one a line.
    static QString damaged() { return tr("%1 damaged:"); }
    /// One damaged entry: %1 its name, %2 why.
    static QString damagedEntry() { return tr("%1: %2"); }
    static QString partKept() { return tr(" (what could be read is kept as %1)"); }
    static QString reasonBadCrc() { return tr("its data does not match its CRC"); }
    static QString reasonCutShort() { return tr("the archive ends inside it"); }
    static QString reasonBadData() { return tr("its compressed data is broken"); }
    static QString reasonMissingVolume() { return tr("part of it is on a missing volume"); }
    static QString reasonUnknownMethod() { return tr("its compression method cannot be checked"); }
    /// A repair that found entries, all of them damaged, and kept none.
    static QString nothingRecovered()
    {
        return tr("Not one entry could be recovered whole (Keep damaged entries keeps what can be "
                  "read).");
    }
    /// %1 the path the original went to.
    static QString originalKept() { return tr("The original is kept as %1."); }
    static inline const QString damagedSuffix = QStringLiteral(".damaged");
};

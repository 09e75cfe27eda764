#pragma once

#include <QList>
#include <QString>

struct ZipJob;
class ZipSink;

/// Why an entry could not be written back whole.
enum class DamageReason { BadCrc, CutShort, BadData, MissingVolume, UnknownMethod };

struct DamagedEntry
{
    QString name; ///< as stored, decoded the way the directory reader decodes names
    DamageReason reason = DamageReason::BadData;
    bool partKept = false; ///< its readable part went in as NAME.damaged
    bool operator==(const DamagedEntry &) const = default;
};

/// What a repair found and did, for the host to report.
struct RepairOutcome
{
    bool wroteArchive = false;
    int recovered = 0; ///< entries written back whole, data checked
    int unchecked = 0; ///< encrypted entries kept without a check
    QList<DamagedEntry> damaged;
    QString originalKeptAs; ///< full path of the moved original; empty when nothing moved
};

/// The first pass: reads the directory strictly and checks every entry; writes nothing.
/// Returns 0 for a sound archive, else the ZipCode of what it found.
int checkArchive(const ZipJob &job, ZipSink &sink, RepairOutcome &outcome);

/// The second pass: recovers every entry it can find from the file's bytes into a new archive,
/// keeping the original beside it as NAME.damaged.zip. Returns a ZipCode.
int recoverArchive(const ZipJob &job, ZipSink &sink, RepairOutcome &outcome);

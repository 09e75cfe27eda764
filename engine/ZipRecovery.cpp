#include "engine/ZipRecovery.h"

#include "engine/CentralDirectory.h"
#include "engine/RecoveryCheck.h"
#include "engine/RecoveryRecords.h"
#include "engine/RecoveryScan.h"
#include "engine/RecoverySource.h"
#include "engine/RecoveryWriter.h"
#include "engine/ResultCodes.h"
#include "engine/SplitVolumes.h"
#include "engine/ZipArchiveFile.h"
#include "engine/ZipSplitSet.h"
#include "engine/ZipWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

using RecoveryScan::Entry;

constexpr std::uint16_t hostUnix = 3;

QString decodedName(const QByteArray &raw, std::uint16_t flags, std::uint16_t versionMadeBy)
{
    CdEntry entry;
    entry.rawName = raw;
    entry.flags = flags;
    entry.versionMadeBy = versionMadeBy;
    return entry.name();
}

QString nameOf(const Entry &e)
{
    // A local header names no host: names that are valid UTF-8 are read as such.
    return decodedName(e.name, e.flags,
                       e.central ? e.central->versionMadeBy : std::uint16_t(hostUnix << 8));
}

int codeForOpenError(int err)
{
    return err == ENOENT ? int(ZipCode::MissingArchive) : int(ZipCode::InputReadFailure);
}

int codeForDirectoryError(int error)
{
    return error == CentralDirectoryError::Truncated    ? int(ZipCode::UnexpectedEnd)
           : error == CentralDirectoryError::ReadFailed ? int(ZipCode::InputReadFailure)
                                                        : int(ZipCode::StructureInvalid);
}

// The end record closes the file: nothing may follow its comment.
bool endsCleanly(const RecoverySource &source, const CentralDirectory &directory)
{
    const unsigned char *d = source.data();
    for (std::uint64_t at = directory.endOffset; at + 22 <= source.size(); ++at) {
        if (d[at] == 'P' && d[at + 1] == 'K' && d[at + 2] == 5 && d[at + 3] == 6)
            return at + 22 + (d[at + 20] | d[at + 21] << 8) == source.size();
    }
    return false;
}

// The local header at `h` says what its central record says: the descriptor bit, and the CRC
// and sizes where the header carries them (a zip64 field for the wide ones). With a descriptor
// they are zero, wide (zip64) or the true values. A header that disagrees was hit: readers that
// go by it read the entry wrongly.
bool localAgrees(const unsigned char *h, const CdEntry &e)
{
    using namespace RecoveryRecords;
    const std::uint16_t flags = get16(h + 6);
    if ((flags & 8) != (e.flags & 8))
        return false;
    const std::uint32_t crc = get32(h + 14);
    std::uint64_t compressed = get32(h + 18), size = get32(h + 22);
    if (flags & 8) {
        const auto blank = [](std::uint64_t value, std::uint64_t truth) {
            return value == 0 || value == max32 || value == truth;
        };
        return (crc == 0 || crc == e.crc) && blank(compressed, e.compressedSize) &&
               blank(size, e.uncompressedSize);
    }
    std::uint64_t *wide[2];
    int count = 0;
    if (size == max32)
        wide[count++] = &size;
    if (compressed == max32)
        wide[count++] = &compressed;
    const std::size_t n = get16(h + 26);
    const QByteArray extra(reinterpret_cast<const char *>(h + localFixed + n), get16(h + 28));
    if (count > 0 && !RecoveryScan::applyZip64(extra, wide, count, nullptr))
        return false;
    return crc == e.crc && compressed == e.compressedSize && size == e.uncompressedSize;
}

// The names the original takes aside: NAME.damaged.zip (and NAME.damaged.z01... for a set),
// with " (2)", " (3)"... when such a file is there.
QString keptName(const QString &path, int attempt, int volume, int volumes)
{
    const QFileInfo info(path);
    QString base = info.fileName();
    if (info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0)
        base.chop(4);
    const QString tag =
        attempt == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged (%1)").arg(attempt);
    const QString suffix = volume == volumes - 1
                               ? QStringLiteral(".zip")
                               : QStringLiteral(".z%1").arg(volume + 1, 2, 10, QLatin1Char('0'));
    return info.absolutePath() + u'/' + base + tag + suffix;
}

bool renameNoReplace(const QString &from, const QString &to)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                       QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0;
}

// The original's files as moved aside, to be moved back if the new archive cannot go in.
struct Moved
{
    QList<QPair<QString, QString>> files; // from, to
    void undo()
    {
        for (auto it = files.crbegin(); it != files.crend(); ++it)
            renameNoReplace(it->second, it->first);
        files.clear();
    }
};

// Moves the original (every volume of a set) to the first free kept name. Returns its
// archive's new path, empty on failure.
QString moveOriginalAside(const QString &path, int volumes, Moved &moved)
{
    QList<QPair<QString, QString>> plan;
    for (int attempt = 1; attempt < 10000; ++attempt) {
        plan.clear();
        bool free = true;
        for (int v = 0; v < volumes; ++v) {
            const QString from = splitVolumeName(path, v, volumes);
            const QString to = keptName(path, attempt, v, volumes);
            if (QFileInfo::exists(to))
                free = false;
            if (QFileInfo::exists(from))
                plan.append({from, to});
        }
        if (!free)
            continue;
        bool done = true;
        for (const auto &step : plan) {
            if (!renameNoReplace(step.first, step.second)) {
                done = false;
                break;
            }
            moved.files.append(step);
        }
        if (done)
            return keptName(path, attempt, volumes - 1, volumes);
        const bool taken = errno == EEXIST;
        moved.undo();
        if (!taken)
            return {};
    }
    return {};
}

} // namespace

int checkArchive(const ZipJob &job, ZipSink &sink, RepairOutcome &outcome)
{
    outcome = {};
    RecoverySource source;
    if (const int err = source.open(job.archivePath))
        return codeForOpenError(err);
    if (source.missingVolumes())
        return ZipCode::StructureInvalid;
    int code = 0;
    const std::unique_ptr<VolumeSet> volumes = VolumeSet::open(job.archivePath, &code);
    if (!volumes)
        return ZipCode::StructureInvalid;
    int error = 0;
    const std::optional<CentralDirectory> directory = readCentralDirectory(*volumes, &error);
    if (!directory)
        return codeForDirectoryError(error);
    if (directory->fileSize != source.size() || !endsCleanly(source, *directory))
        return ZipCode::StructureInvalid;

    std::vector<const CdEntry *> byOffset;
    for (const CdEntry &e : directory->entries)
        byOffset.push_back(&e);
    std::sort(byOffset.begin(), byOffset.end(), [](const CdEntry *a, const CdEntry *b) {
        return a->localHeaderOffset < b->localHeaderOffset;
    });
    int result = ZipCode::Success;
    const unsigned char *d = source.data();
    const auto cancelled = [&sink] { return sink.cancelled(); };
    for (std::size_t i = 0; i < byOffset.size(); ++i) {
        if (sink.cancelled())
            return ZipCode::Cancelled;
        const CdEntry &e = *byOffset[i];
        const std::uint64_t limit =
            i + 1 < byOffset.size() ? byOffset[i + 1]->localHeaderOffset : directory->offset;
        const std::optional<LocalHeader> local = [&]() -> std::optional<LocalHeader> {
            bool incomplete = false;
            if (e.localHeaderOffset >= source.size())
                return std::nullopt;
            return parseLocalHeader(d + e.localHeaderOffset,
                                    std::size_t(source.size() - e.localHeaderOffset),
                                    e.localHeaderOffset, source.size(), &incomplete);
        }();
        if (!local || local->rawName != e.rawName || local->method != e.method ||
            local->dataOffset > limit || e.compressedSize > limit - local->dataOffset ||
            !localAgrees(d + e.localHeaderOffset, e))
            return ZipCode::StructureInvalid;
        sink.entryStarted(e.name());
        // Encrypted entries are read only with a password, and only traditional ones (the
        // AES ones need their extra field, which the directory reader does not keep).
        const bool readable = !e.encrypted() || (!job.password.isEmpty() && e.aesStrength == 0);
        if (readable) {
            RecoveryCheck::Expect expect;
            expect.method = e.method;
            expect.flags = e.flags;
            expect.crc = e.crc;
            expect.size = e.uncompressedSize;
            expect.dosTime = e.dosTime;
            if (e.encrypted())
                expect.password = job.password;
            const RecoveryCheck::Result r = RecoveryCheck::check(
                d + local->dataOffset, e.compressedSize, expect, nullptr, cancelled);
            if (sink.cancelled())
                return ZipCode::Cancelled;
            if (!r.sound) {
                outcome.damaged.append({e.name(), r.reason, false});
                result = ZipCode::ArchiveInvalid;
            }
        }
        sink.progress(int((i + 1) * 100 / byOffset.size()));
    }
    return result;
}

int recoverArchive(const ZipJob &job, ZipSink &sink, RepairOutcome &outcome)
{
    outcome = {};
    ZipArchiveFile file(job.archivePath, QString());
    if (!file.exists())
        return ZipCode::MissingArchive;
    if (file.readOnly())
        return ZipCode::CreateFailed;
    RecoverySource source;
    if (const int err = source.open(file.archivePath()))
        return codeForOpenError(err);

    const auto cancelled = [&sink] { return sink.cancelled(); };
    std::optional<RecoveryScan::Found> found = RecoveryScan::scan(
        source, job.keepDamaged, job.password, cancelled,
        [&sink](int percent) { sink.progress(percent * 9 / 10); },
        [&sink](const Entry &e) { sink.entryStarted(nameOf(e)); });
    if (!found || sink.cancelled())
        return ZipCode::Cancelled;

    for (Entry &e : found->entries) {
        if (e.state == Entry::State::Sound)
            ++outcome.recovered;
        else if (e.state == Entry::State::Unchecked)
            ++outcome.unchecked;
        else {
            e.hasPart = e.hasPart && job.keepDamaged;
            outcome.damaged.append({nameOf(e), e.reason, e.hasPart});
        }
    }
    const bool anything =
        std::any_of(found->entries.cbegin(), found->entries.cend(),
                    [](const Entry &e) { return e.state != Entry::State::Damaged || e.hasPart; });
    if (!anything)
        return found->entries.empty() ? ZipCode::StructureInvalid : ZipCode::ArchiveInvalid;

    const bool split = job.multiVolume & 0x8000;
    int code = writeRecovered(source, *found, file, cancelled,
                              [&sink](int percent) { sink.progress(90 + percent / 10); });
    if (code != ZipCode::Success)
        return code;
    if (sink.cancelled())
        return ZipCode::Cancelled;
    if (!file.completeRaw())
        return file.failureCode() ? file.failureCode() : int(ZipCode::WriteFailure);

    Moved moved;
    const QString kept = moveOriginalAside(file.archivePath(), source.volumeCount(), moved);
    if (kept.isEmpty())
        return ZipCode::TempFileFailure;
    code = split ? writeSplitSet(file.writtenPath(), file.archivePath(), diskVolumeSize, sink)
                 : file.finish();
    if (code != ZipCode::Success) {
        moved.undo();
        return code;
    }
    outcome.wroteArchive = true;
    outcome.originalKeptAs = kept;
    return ZipCode::Success;
}

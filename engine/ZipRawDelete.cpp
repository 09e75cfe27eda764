#include "engine/ZipRawDelete.h"

#include "engine/CentralDirectory.h"
#include "engine/ListingText.h"
#include "engine/ResultCodes.h"
#include "engine/ZipArchiveFile.h"
#include "engine/ZipRecords.h"
#include "engine/ZipSignatures.h"
#include "engine/ZipWriter.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <numeric>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZipRecords;

namespace {

using Pieces = std::vector<std::pair<const char *, std::size_t>>;

// The kept entries go over in batches, so a cancel is heard and the bar moves (from 10 to 90)
// while most of the time goes; one gathered write would finish the archive whatever was asked.
int appendInBatches(ZipArchiveFile &file, const Pieces &pieces, ZipSink &sink)
{
    constexpr std::size_t batchBytes = std::size_t(8) << 20;
    std::uint64_t total = 0;
    for (const auto &piece : pieces)
        total += piece.second;
    std::uint64_t done = 0;
    Pieces batch;
    std::size_t batchSize = 0;
    const auto flush = [&]() -> int {
        if (batch.empty())
            return 0;
        if (!file.appendPieces(batch))
            return file.failureCode() ? file.failureCode() : ZipCode::TempFileFailure;
        done += batchSize;
        batch.clear();
        batchSize = 0;
        if (sink.cancelled())
            return ZipCode::Cancelled;
        sink.progress(int(10 + 80 * done / std::max<std::uint64_t>(total, 1)));
        return 0;
    };
    for (const auto &[data, size] : pieces) {
        for (std::size_t at = 0; at < size;) {
            const std::size_t length = std::min(size - at, batchBytes - batchSize);
            batch.emplace_back(data + at, length);
            batchSize += length;
            at += length;
            if (batchSize == batchBytes) {
                if (const int code = flush())
                    return code;
            }
        }
    }
    return flush();
}

} // namespace

int deleteEntriesRaw(ZipArchiveFile &file, const std::function<bool(const QString &)> &named,
                     ZipSink &sink)
{
    const int fd = ::open(QFile::encodeName(file.archivePath()).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return rawDeleteNotHandled;
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return rawDeleteNotHandled;
    // Read when the file was opened; a file changed since is left to libzip.
    const auto &directory = file.directory();
    if (!directory || directory->endOffset > std::uint64_t(st.st_size))
        return rawDeleteNotHandled;
    const std::vector<CdEntry> &entries = directory->entries;
    const std::size_t count = entries.size();

    const auto central = readCentral(fd, *directory);
    if (!central)
        return rawDeleteNotHandled;
    const QByteArray &records = central->bytes;
    const auto &spans = central->spans;

    std::vector<char> kept(count);
    std::size_t keptCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        kept[i] = !named(storedNameText(entries[i]));
        keptCount += kept[i] ? 1 : 0;
    }
    if (keptCount == count)
        return ZipCode::NothingToDo;

    // Entries in file order; each runs up to the next one (or the directory).
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].localHeaderOffset < entries[b].localHeaderOffset;
    });
    std::vector<std::uint64_t> start(count), end(count), moved(count);
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t i = order[j];
        start[i] = entries[i].localHeaderOffset;
        end[i] = j + 1 < count ? entries[order[j + 1]].localHeaderOffset : directory->offset;
        if (end[i] <= start[i] || end[i] > directory->offset || start[i] < file.preamble())
            return rawDeleteNotHandled; // overlapping or out of place
    }
    std::uint64_t at = file.preamble();
    for (std::size_t i : order) {
        if (kept[i]) {
            moved[i] = at;
            at += end[i] - start[i];
        }
    }
    const std::uint64_t directoryStart = at;

    QByteArray newDirectory;
    newDirectory.reserve(records.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!kept[i])
            continue;
        const qsizetype base = newDirectory.size();
        newDirectory.append(records.constData() + spans[i].first, spans[i].second);
        bool wide = false;
        char *field = offsetField(newDirectory.data() + base, spans[i].second, wide);
        if (!field)
            return rawDeleteNotHandled;
        if (wide)
            set64(field, moved[i]);
        else
            set32(field, std::uint32_t(moved[i])); // offsets only shrink: still fits
    }

    // Runs are copied from a mapping of the archive through the writer's buffer: fewer and
    // larger writes than a copy call per run.
    void *mapped = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED)
        return rawDeleteNotHandled;
    const auto unmap = qScopeGuard([&] { ::munmap(mapped, size_t(st.st_size)); });
    ::madvise(mapped, size_t(st.st_size), MADV_SEQUENTIAL);
    const char *bytes = static_cast<const char *>(mapped);

    // Each entry's local header must be where the directory says, under the same name;
    // otherwise the offsets count from somewhere else and libzip decides what to do.
    for (std::size_t i = 0; i < count; ++i) {
        const char *header = bytes + start[i];
        const QByteArray &name = entries[i].rawName;
        if (start[i] + 30 > std::uint64_t(st.st_size) || get32(header) != ZipSignature::local ||
            get16(header + 26) != name.size() ||
            start[i] + 30 + std::uint64_t(name.size()) > end[i] ||
            std::memcmp(header + 30, name.constData(), size_t(name.size())) != 0)
            return rawDeleteNotHandled;
    }

    if (!file.beginRaw())
        return file.failureCode() ? file.failureCode() : ZipCode::TempFileFailure;
    // Runs of kept entries, each one piece of the mapping, written gathered.
    std::vector<std::pair<const char *, std::size_t>> pieces;
    std::uint64_t runStart = 0, runEnd = 0;
    for (std::size_t i : order) {
        if (!kept[i])
            continue;
        if (runEnd != start[i]) {
            if (runEnd != runStart)
                pieces.emplace_back(bytes + runStart, std::size_t(runEnd - runStart));
            runStart = start[i];
        }
        runEnd = end[i];
    }
    if (runEnd != runStart)
        pieces.emplace_back(bytes + runStart, std::size_t(runEnd - runStart));
    if (sink.cancelled())
        return ZipCode::Cancelled;
    sink.progress(10);
    if (const int code = appendInBatches(file, pieces, sink))
        return code;
    sink.progress(90);
    if (!file.append(newDirectory.constData(), size_t(newDirectory.size())))
        return file.failureCode();

    const std::uint64_t directorySize = std::uint64_t(newDirectory.size());
    QByteArray tail;
    const bool zip64 = keptCount >= 0xffff || directoryStart >= max32 || directorySize >= max32;
    if (zip64) {
        const std::uint64_t recordAt = directoryStart + directorySize;
        put32(tail, ZipSignature::end64);
        put64(tail, 44);
        put16(tail, 45);
        put16(tail, 45);
        put32(tail, 0);
        put32(tail, 0);
        put64(tail, keptCount);
        put64(tail, keptCount);
        put64(tail, directorySize);
        put64(tail, directoryStart);
        put32(tail, ZipSignature::locator64);
        put32(tail, 0);
        put64(tail, recordAt);
        put32(tail, 1);
    }
    put32(tail, ZipSignature::end);
    put16(tail, 0);
    put16(tail, 0);
    put16(tail, std::uint16_t(std::min<std::size_t>(keptCount, 0xffff)));
    put16(tail, std::uint16_t(std::min<std::size_t>(keptCount, 0xffff)));
    put32(tail, std::uint32_t(std::min<std::uint64_t>(directorySize, max32)));
    put32(tail, std::uint32_t(std::min<std::uint64_t>(directoryStart, max32)));
    const QByteArray comment = directory->comment.left(0xffff);
    put16(tail, std::uint16_t(comment.size()));
    tail.append(comment);
    if (!file.append(tail.constData(), size_t(tail.size())))
        return file.failureCode();
    return file.commitRaw();
}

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
#include <cerrno>
#include <cstring>
#include <numeric>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZipRecords;

namespace {

// Between two looks at cancel and the bar. A copy in the kernel costs one call per chunk.
constexpr std::uint64_t chunkBytes = std::uint64_t(1) << 20;
// Local headers are checked from windows of this size: runs of small entries take one read.
constexpr std::size_t windowBytes = std::size_t(64) << 10;
// Shorter runs are read and gathered into the writer's buffer: one kernel copy each would cost
// more calls than the bytes are worth.
constexpr std::uint64_t smallRun = std::uint64_t(64) << 10;

// Reads of a file through one window read ahead; memory stays at the window's size.
class HeaderWindow
{
public:
    HeaderWindow(int fd, std::uint64_t fileSize) : fd_(fd), fileSize_(fileSize) {}

    // The `length` bytes at `offset`, or null when the file is shorter or cannot be read.
    const char *at(std::uint64_t offset, std::size_t length)
    {
        if (offset + length > fileSize_)
            return nullptr;
        if (offset < start_ || offset + length > start_ + filled_) {
            bytes_.resize(std::max(windowBytes, length));
            const std::size_t want =
                std::size_t(std::min<std::uint64_t>(bytes_.size(), fileSize_ - offset));
            start_ = offset;
            filled_ = 0;
            while (filled_ < want) {
                const ssize_t n =
                    ::pread(fd_, bytes_.data() + filled_, want - filled_, off_t(offset + filled_));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                filled_ += std::size_t(n);
            }
            if (filled_ < length)
                return nullptr;
        }
        return bytes_.data() + (offset - start_);
    }

private:
    int fd_;
    std::uint64_t fileSize_;
    std::vector<char> bytes_;
    std::uint64_t start_ = 0;
    std::size_t filled_ = 0;
};

using Runs = std::vector<std::pair<std::uint64_t, std::uint64_t>>; // offset, length

// The kept runs go over in chunks, so a cancel is heard and the bar moves (from 10 to 90)
// while most of the time goes.
int copyRuns(ZipArchiveFile &file, int fd, const Runs &runs, ZipSink &sink)
{
    std::uint64_t total = 0;
    for (const auto &run : runs)
        total += run.second;
    std::uint64_t done = 0, sinceCheck = 0;
    int shown = 10;
    std::vector<char> small;
    for (const auto &[offset, length] : runs) {
        for (std::uint64_t at = 0; at < length;) {
            const std::uint64_t n = std::min(length - at, chunkBytes - sinceCheck);
            if (n < smallRun) {
                small.resize(std::size_t(n));
                if (!readFully(fd, small.data(), small.size(), offset + at))
                    return ZipCode::InputReadFailure;
                if (!file.append(small.data(), small.size()))
                    return file.failureCode() ? file.failureCode() : ZipCode::WriteFailure;
            } else if (!file.appendRange(fd, offset + at, n)) {
                return file.failureCode() ? file.failureCode() : ZipCode::TempFileFailure;
            }
            at += n;
            done += n;
            sinceCheck += n;
            if (sinceCheck < chunkBytes && done < total)
                continue; // small runs: look once a chunk's worth has gone
            sinceCheck = 0;
            if (sink.cancelled())
                return ZipCode::Cancelled;
            const int percent = int(10 + 80 * done / std::max<std::uint64_t>(total, 1));
            if (percent != shown)
                sink.progress(shown = percent);
        }
    }
    return 0;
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

    // Each entry's local header must be where the directory says, under the same name;
    // otherwise the offsets count from somewhere else and libzip decides what to do.
    HeaderWindow headers(fd, std::uint64_t(st.st_size));
    for (std::size_t i : order) {
        const QByteArray &name = entries[i].rawName;
        const char *header = headers.at(start[i], 30 + std::size_t(name.size()));
        if (!header || get32(header) != ZipSignature::local || get16(header + 26) != name.size() ||
            start[i] + 30 + std::uint64_t(name.size()) > end[i] ||
            std::memcmp(header + 30, name.constData(), size_t(name.size())) != 0)
            return rawDeleteNotHandled;
    }

    // Adjacent kept entries make one run, copied in one go.
    Runs runs;
    for (std::size_t i : order) {
        if (!kept[i])
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == start[i])
            runs.back().second += end[i] - start[i];
        else
            runs.emplace_back(start[i], end[i] - start[i]);
    }

    if (!file.beginRaw())
        return file.failureCode() ? file.failureCode() : ZipCode::TempFileFailure;
    if (sink.cancelled())
        return ZipCode::Cancelled;
    sink.progress(10);
    if (const int code = copyRuns(file, fd, runs, sink))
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

#include "engine/Extractor.h"

#include "engine/AesAuthentication.h"
#include "engine/CentralDirectory.h"
#include "engine/EntryReader.h"
#include "engine/FailureDetail.h"
#include "engine/ListingText.h"
#include "engine/MethodReader.h"
#include "engine/NameCollisions.h"
#include "engine/OwnDecoders.h"
#include "engine/RegularFile.h"
#include "engine/ResultCodes.h"
#include "engine/SafePath.h"
#include "engine/SizeArithmetic.h"
#include "engine/SplitEntryArchive.h"
#include "engine/SplitVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t localHeaderSize = 30;
// The longest target the system takes, its NUL not counted.
constexpr std::size_t maxLinkTarget = PATH_MAX - 1;
constexpr std::size_t folderCacheLimit = 256;
// Entries and bytes a worker takes at once: enough to read runs of small entries as one block,
// few enough that the workers stay evenly loaded.
constexpr std::size_t batchEntries = 256;
constexpr std::uint64_t batchBytes = std::uint64_t(4) << 20;
// Small entries are read with their neighbours in one block and inflated in one call.
constexpr std::size_t blockBytes = std::size_t(1) << 20;
constexpr std::size_t wholeLimit = std::size_t(4) << 20;
// Bytes of other entries' headers a block may skip over; more is cheaper as a fresh read.
constexpr std::uint64_t blockGap = std::uint64_t(64) << 10;

// Entries whose minimal extent (a bare local header plus the data) reaches the next local
// header or the central directory share bytes: the overlapping-entry bomb. `limit` gets, per
// entry, the first byte its local header and data must stay below.
bool computeLimits(const CentralDirectory &cd, std::vector<std::uint64_t> &limit)
{
    const auto &entries = cd.entries;
    const auto offsetLess = [&](std::size_t a, std::size_t b) {
        return entries[a].localHeaderOffset < entries[b].localHeaderOffset;
    };
    std::vector<std::uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::uint32_t(0));
    // Writers store entries in file order; sorting is only needed for the others.
    if (!std::is_sorted(order.begin(), order.end(), offsetLess))
        std::sort(order.begin(), order.end(), offsetLess);
    limit.assign(entries.size(), 0);
    bool overlapping = false;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const CdEntry &e = entries[order[k]];
        const std::uint64_t end =
            k + 1 < order.size() ? entries[order[k + 1]].localHeaderOffset : cd.offset;
        limit[order[k]] = end;
        if (e.localHeaderOffset > end || end - e.localHeaderOffset < localHeaderSize ||
            end - e.localHeaderOffset - localHeaderSize < e.compressedSize)
            overlapping = true;
    }
    return overlapping;
}

bool sameFile(const CentralDirectory &cd, const VolumeSet &volumes)
{
    const struct stat &st = volumes.lastStat();
    return cd.volumes == volumes.count() && cd.fileSize == volumes.size() &&
           cd.device == std::uint64_t(st.st_dev) && cd.inode == std::uint64_t(st.st_ino) &&
           cd.mtimeSec == std::int64_t(st.st_mtim.tv_sec) &&
           cd.mtimeNsec == std::int64_t(st.st_mtim.tv_nsec);
}

// What the check of an entry's local header found.
enum LocalState : std::uint8_t { LocalGood, LocalNameDiffers, LocalBad };

struct FolderStamp
{
    QByteArray path;
    int permissions = -1;
    std::int64_t mtime = 0;
};

// The system's error of the last failed write on this thread, for the failure's detail.
thread_local int lastWriteErrno = 0;

int codeForWriteErrno(int err)
{
    lastWriteErrno = err;
    return unzipCodeForWriteErrno(err);
}

// Failures whose file (and system error, if any) the caller is told.
bool isWriteFailure(int code)
{
    return code == UnzipCode::CreateOutputFailed || code == UnzipCode::DiskFull ||
           code == UnzipCode::ReplacesArchive || code == UnzipCode::LinkTooLong;
}

// Why a folder could not be made: the error of making the first missing one on its path.
int makeFolderErrno(const QString &folder)
{
    QString missing = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    for (;;) {
        const QString parent = QFileInfo(missing).path();
        if (parent == missing || QFileInfo::exists(parent) || QFileInfo(parent).isSymLink())
            break;
        missing = parent;
    }
    const QByteArray name = QFile::encodeName(missing);
    if (::mkdir(name.constData(), 0700) == 0) {
        ::rmdir(name.constData());
        return 0;
    }
    return errno;
}

bool writeAll(int fd, const unsigned char *p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = ENOSPC;
            return false;
        }
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

QByteArray temporaryName()
{
    return ".tw" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".part";
}

// Reads local headers through a window: headers of small entries sit close together, so one
// read serves many of them.
class HeaderWindow
{
public:
    explicit HeaderWindow(const VolumeSet &volumes) : volumes_(volumes), fileSize_(volumes.size())
    {
    }
    std::optional<LocalHeaderView> read(std::uint64_t offset)
    {
        bool incomplete = false;
        if (offset >= start_ && offset < start_ + buffer_.size()) {
            const std::size_t at = std::size_t(offset - start_);
            auto lh = parseLocalHeaderView(buffer_.data() + at, buffer_.size() - at, offset,
                                           fileSize_, &incomplete);
            if (!incomplete)
                return lh;
        }
        if (offset >= fileSize_)
            return std::nullopt;
        start_ = offset;
        // Big enough for the longest header, whatever the window size.
        const std::size_t want = std::max(windowSize, localHeaderSize + 0xFFFF);
        buffer_.resize(std::size_t(std::min<std::uint64_t>(fileSize_ - offset, want)));
        if (!volumes_.read(buffer_.data(), buffer_.size(), offset)) {
            buffer_.clear();
            return std::nullopt;
        }
        return parseLocalHeaderView(buffer_.data(), buffer_.size(), offset, fileSize_, &incomplete);
    }

private:
    // Large entries leave big gaps between headers; a small window keeps those reads cheap.
    static constexpr std::size_t windowSize = std::size_t(1) << 17;
    const VolumeSet &volumes_;
    std::uint64_t fileSize_;
    std::uint64_t start_ = 0;
    std::vector<unsigned char> buffer_;
};

mode_t processUmask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("Umask:"))
                    return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
        return mode_t(022);
    }();
    return mask;
}

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The name's on-disk bytes: ASCII names are their own, others go through the decoding rules.
QByteArray fileNameBytes(const CdEntry &e)
{
    if (isAscii(e.rawName) && (e.utf8Flag() || e.unicodeNameLength == 0))
        return e.rawName;
    return componentBytes(e.name());
}

// The folder an entry goes into, as stored: a folder entry is its own.
QByteArrayView storedFolder(const QByteArray &name)
{
    qsizetype end = name.size();
    while (end > 0 && (name.at(end - 1) == '/' || name.at(end - 1) == '\\'))
        --end;
    const bool folder = end < name.size();
    if (!folder) {
        while (end > 0 && name.at(end - 1) != '/' && name.at(end - 1) != '\\')
            --end;
    }
    return QByteArrayView(name.constData(), end);
}

class Run
{
public:
    Run(const ExtractJob &job, ExtractSink &sink)
        : job_(job), sink_(sink), runPassword_(job.password)
    {
    }
    ~Run();
    int exec();
    /// The file and the system's error of the failure exec() returned, when it was a write's.
    std::pair<QString, int> writeFailure() const { return failure_; }
    /// The entry and its method, when exec() returned UnknownMethod.
    std::pair<QString, int> unreadableMethod() const { return unreadable_; }

private:
    struct Worker
    {
        ReaderScratch scratch;
        std::map<QByteArray, int> folders; // open folder descriptors by relative path
        QByteArray lastFolder;
        int lastFolderFd = -1;
        std::vector<unsigned char> block; // compressed data of neighbouring small entries
        std::uint64_t blockStart = 0;
        std::uint64_t pendingProgress = 0;
        QByteArray writing;                 // the file (relative to the destination) being written
        std::optional<QByteArray> password; // the user's answer for the entry being retried
        ~Worker()
        {
            for (auto &f : folders)
                ::close(f.second);
        }
    };

    int prepare();
    int checkLocalHeaders();
    void makeBatches();
    void findCollisions();
    void work();
    int handle(Worker &w, std::size_t pos, std::size_t batchEnd);
    int openFolder(Worker &w, const QByteArray &folders, int *err);
    const unsigned char *blockData(Worker &w, std::size_t pos, std::size_t batchEnd);
    int openLibzip();
    int decode(Worker &w, std::size_t pos, std::size_t batchEnd,
               const std::function<int(const unsigned char *, std::size_t)> &consume);
    int place(int dirFd, const QByteArray &tmp, const QByteArray &leaf, const QByteArray &shown);
    int placeUnnamed(int fd, int dirFd, const QByteArray &leaf, const QByteArray &shown);
    int writeFile(Worker &w, std::size_t pos, std::size_t batchEnd, int dirFd,
                  const QByteArray &leaf, const QByteArray &shown, std::int64_t mtime,
                  int permissions, const QByteArray *content);
    int writeLink(int dirFd, const QByteArray &leaf, const QByteArray &shown,
                  const QByteArray &target, std::int64_t mtime);
    bool confirmOverwrite(const QByteArray &shown, const struct stat &existing,
                          const FileFacts &entry);
    bool isArchiveFile(const struct stat &st) const;
    void stampFolders();
    void addProgress(std::uint64_t bytes);
    void addProgress(Worker &w, std::uint64_t bytes);
    void flushProgress(Worker &w);
    void itemProgress(int percent);
    bool cancelled();
    const CdEntry &entry(std::size_t pos) const { return cd_->entries[job_.entries[pos]]; }

    const ExtractJob &job_;
    ExtractSink &sink_;
    std::unique_ptr<VolumeSet> volumes_;
    std::vector<std::pair<dev_t, ino_t>> archiveFiles_; // every volume being read
    int rootFd_ = -1;
    std::uint64_t fileSize_ = 0;
    std::shared_ptr<const CentralDirectory> cd_;
    std::vector<std::uint64_t> limit_; // per directory entry
    std::vector<std::uint64_t> data_;  // per job entry: first byte of its data
    std::vector<std::uint8_t> local_;  // per job entry: a LocalState
    std::vector<std::pair<std::size_t, std::size_t>> batches_; // job positions [first, end)
    std::vector<int> codes_;
    std::vector<int> collisions_;            // per job entry: why it is not written, 0 to write it
    std::vector<QByteArray> collidingPaths_; // per job entry: its target, where it collides
    std::vector<FolderStamp> stamps_;
    std::mutex stampMutex_;
    std::atomic<std::size_t> nextBatch_{0};
    std::atomic<bool> stop_{false};
    std::mutex zipMutex_;
    zip_t *zip_ = nullptr;
    bool ownZip_ = false;
    bool zipTried_ = false;
    int zipCode_ = UnzipCode::Success;
    std::mutex sinkMutex_;
    std::mutex passwordMutex_;
    std::optional<QByteArray> runPassword_; // the job's, or the one the user gave for all
    int retryWithPassword(Worker &w, std::size_t pos, std::size_t batchEnd);
    std::uint64_t total_ = 1;
    std::uint64_t progressStep_ = 1;
    std::atomic<std::uint64_t> done_{0};
    int lastPercent_ = -1;
    int lastItem_ = -1;
    std::vector<int> errnos_;             // per job entry: the system's error of a failed write
    std::vector<QByteArray> failedFiles_; // per job entry: the file of a failed write
    std::pair<QString, int> failure_;
    std::pair<QString, int> unreadable_{QString(), -1};
};

Run::~Run()
{
    if (rootFd_ >= 0)
        ::close(rootFd_);
    if (ownZip_ && zip_)
        zip_discard(zip_);
}

bool Run::cancelled()
{
    if (stop_.load(std::memory_order_relaxed))
        return true;
    if (sink_.cancelRequested()) {
        stop_ = true;
        return true;
    }
    return false;
}

void Run::addProgress(std::uint64_t bytes)
{
    std::uint64_t before = done_.load();
    std::uint64_t done = saturatingAdd(before, bytes);
    while (!done_.compare_exchange_weak(before, done))
        done = saturatingAdd(before, bytes);
    const int percent = percentOf(done, total_);
    std::lock_guard lock(sinkMutex_);
    if (percent > lastPercent_) {
        lastPercent_ = percent;
        sink_.overallProgress(percent);
    }
}

// Small entries report in bunches: a lock per entry would cost more than the entry.
void Run::addProgress(Worker &w, std::uint64_t bytes)
{
    w.pendingProgress += bytes;
    if (w.pendingProgress >= progressStep_)
        flushProgress(w);
}

void Run::flushProgress(Worker &w)
{
    if (w.pendingProgress == 0)
        return;
    addProgress(w.pendingProgress);
    w.pendingProgress = 0;
}

void Run::itemProgress(int percent)
{
    std::lock_guard lock(sinkMutex_);
    if (percent != lastItem_) {
        lastItem_ = percent;
        sink_.itemProgress(percent);
    }
}

int Run::prepare()
{
    int code = UnzipCode::Success;
    volumes_ = VolumeSet::open(job_.archivePath, &code);
    if (!volumes_)
        return code;
    fileSize_ = volumes_->size();
    for (std::size_t i = 0; i < volumes_->count(); ++i) {
        struct stat st;
        if (::fstat(volumes_->fd(i), &st) == 0)
            archiveFiles_.emplace_back(st.st_dev, st.st_ino);
    }
    // The caller's directory serves while the file is the one it was read from.
    if (job_.directory && sameFile(*job_.directory, *volumes_)) {
        cd_ = job_.directory;
    } else {
        int error = 0;
        auto cd = readCentralDirectory(*volumes_, &error);
        if (!cd)
            return unzipCodeForDirectoryError(error);
        cd_ = std::make_shared<const CentralDirectory>(std::move(*cd));
    }
    if (computeLimits(*cd_, limit_))
        return UnzipCode::StructureInvalid;
    zip_ = job_.archive;

    total_ = 1;
    for (zip_uint64_t index : job_.entries) {
        if (index >= cd_->entries.size())
            return UnzipCode::IndexOutOfBounds;
        total_ = saturatingAdd(total_, saturatingAdd(cd_->entries[index].uncompressedSize, 1));
    }
    progressStep_ = std::max<std::uint64_t>(1, total_ / 256);
    if (const int code = checkLocalHeaders())
        return code;
    makeBatches();
    findCollisions();

    if (!job_.testMode) {
        const QString dest = job_.destination.isEmpty() ? QStringLiteral(".") : job_.destination;
        if (!QDir().mkpath(dest)) {
            failure_ = {dest, makeFolderErrno(dest)};
            return UnzipCode::CreateOutputFailed;
        }
        rootFd_ = ::open(QFile::encodeName(dest).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (rootFd_ < 0) {
            failure_ = {dest, errno};
            return UnzipCode::CreateOutputFailed;
        }
    }
    return UnzipCode::Success;
}

// Every chosen entry's local header, before anything is written: a header whose name or extra
// field reaches into the next entry is the overlapping bomb too, and refuses the whole run.
int Run::checkLocalHeaders()
{
    const std::size_t count = job_.entries.size();
    data_.assign(count, 0);
    local_.assign(count, LocalGood);
    HeaderWindow headers(*volumes_);
    for (std::size_t pos = 0; pos < count; ++pos) {
        const std::size_t index = std::size_t(job_.entries[pos]);
        const CdEntry &e = cd_->entries[index];
        const auto local = headers.read(e.localHeaderOffset);
        if (!local) {
            local_[pos] = LocalBad;
            continue;
        }
        if (local->dataOffset > limit_[index] ||
            limit_[index] - local->dataOffset < e.compressedSize)
            return UnzipCode::StructureInvalid;
        data_[pos] = local->dataOffset;
        if (local->nameLength != std::size_t(e.rawName.size()) ||
            std::memcmp(local->name, e.rawName.constData(), local->nameLength) != 0)
            local_[pos] = LocalNameDiffers;
    }
    return UnzipCode::Success;
}

// Consecutive entries of one folder go to one worker, so that workers seldom write into the
// same folder at once (the kernel serialises creations in a folder).
void Run::makeBatches()
{
    const std::size_t count = job_.entries.size();
    const bool byFolder = !job_.testMode && !job_.dropFolders;
    std::size_t first = 0;
    std::uint64_t bytes = 0;
    QByteArrayView folder;
    for (std::size_t pos = 0; pos < count; ++pos) {
        const CdEntry &e = entry(pos);
        const QByteArrayView here = byFolder ? storedFolder(e.rawName) : QByteArrayView();
        const bool full = pos - first >= batchEntries || bytes >= batchBytes;
        if (pos > first && (full || (byFolder && here != folder))) {
            batches_.emplace_back(first, pos);
            first = pos;
            bytes = 0;
        }
        folder = here;
        bytes += e.compressedSize;
    }
    if (first < count)
        batches_.emplace_back(first, count);
}

// Entries of colliding names are settled before any worker starts, in directory order.
void Run::findCollisions()
{
    collisions_.assign(job_.entries.size(), UnzipCode::Success);
    if (job_.testMode)
        return;
    std::vector<EntryTarget> targets(job_.entries.size());
    for (std::size_t pos = 0; pos < targets.size(); ++pos) {
        const CdEntry &e = entry(pos);
        QByteArray path;
        if (splitEntryPath(fileNameBytes(e), &path) != NameCheck::Inside)
            continue;
        const bool folder = e.isDirectory();
        if (job_.dropFolders) {
            if (folder)
                continue;
            path = path.mid(path.lastIndexOf('/') + 1);
        }
        targets[pos] = {path, folder};
    }
    collisions_ = findNameCollisions(targets);
    collidingPaths_.resize(targets.size());
    for (std::size_t pos = 0; pos < targets.size(); ++pos) {
        if (collisions_[pos])
            collidingPaths_[pos] = targets[pos].path;
    }
}

int Run::openFolder(Worker &w, const QByteArray &folders, int *err)
{
    if (w.lastFolderFd >= 0 && folders == w.lastFolder)
        return w.lastFolderFd;
    auto it = w.folders.find(folders);
    if (it == w.folders.end()) {
        const int fd = openFolderPath(rootFd_, folders, true);
        if (fd < 0) {
            *err = errno;
            return -1;
        }
        if (w.folders.size() >= folderCacheLimit) {
            for (auto &f : w.folders)
                ::close(f.second);
            w.folders.clear();
        }
        it = w.folders.emplace(folders, fd).first;
    }
    w.lastFolder = folders;
    w.lastFolderFd = it->second;
    return it->second;
}

// The entry's compressed bytes, from one read that also takes in the small entries after it.
const unsigned char *Run::blockData(Worker &w, std::size_t pos, std::size_t batchEnd)
{
    const std::uint64_t start = data_[pos];
    const std::uint64_t size = entry(pos).compressedSize;
    static const unsigned char nothing = 0;
    if (size == 0)
        return &nothing; // null means a failed read
    if (start >= w.blockStart && start - w.blockStart <= w.block.size() &&
        w.block.size() - (start - w.blockStart) >= size)
        return w.block.data() + (start - w.blockStart);
    std::uint64_t end = start + size;
    for (std::size_t k = pos + 1; k < batchEnd; ++k) {
        const CdEntry &next = entry(k);
        if (local_[k] == LocalBad || data_[k] < end || data_[k] - end > blockGap ||
            data_[k] + next.compressedSize - start > std::max<std::uint64_t>(blockBytes, size))
            break;
        end = data_[k] + next.compressedSize;
    }
    w.block.resize(std::size_t(end - start));
    if (!volumes_->read(w.block.data(), w.block.size(), start)) {
        w.block.clear();
        return nullptr;
    }
    w.blockStart = start;
    return w.block.data();
}

// libzip is opened only for the entries that need it (encryption, other methods): its open of
// a large directory costs more than all of our own reading.
int Run::openLibzip()
{
    if (zipTried_)
        return zipCode_;
    zipTried_ = true;
    if (!zip_) {
        int error = 0;
        zip_ = openZipRegular(job_.archivePath, &error);
        if (!zip_)
            return zipCode_ = unzipCodeForZipOpenError(error);
        ownZip_ = true;
    }
    // Both readers must agree on the entries, or indices would name different entries.
    if (zip_get_num_entries(zip_, 0) != zip_int64_t(cd_->entries.size()))
        zipCode_ = UnzipCode::StructureInvalid;
    return zipCode_;
}

int Run::decode(Worker &w, std::size_t pos, std::size_t batchEnd,
                const std::function<int(const unsigned char *, std::size_t)> &consume)
{
    const std::size_t index = std::size_t(job_.entries[pos]);
    const CdEntry &e = cd_->entries[index];
    const std::uint64_t dataOffset = data_[pos];
    std::optional<QByteArray> password = w.password;
    if (!password) {
        std::lock_guard lock(passwordMutex_);
        password = runPassword_;
    }
    // Declared before the reader, which must close its file first.
    std::unique_ptr<zip_t, decltype(&zip_discard)> entryArchive(nullptr, zip_discard);
    std::unique_ptr<EntryReader> reader;
    std::unique_lock<std::mutex> zipLock;
    const bool ownPath =
        !e.encrypted() && (e.method == ZipMethod::Stored || e.method == ZipMethod::Deflated);
    const bool aes = e.encrypted() && e.method == ZipMethod::WinZipAes && e.aesStrength > 0;
    const bool small = e.compressedSize <= wholeLimit && e.uncompressedSize <= wholeLimit;
    // bzip2, LZMA, xz and zstd go through their libraries, and WinZip AES through libcrypto,
    // on our own streams: libzip reads few of them and no split set.
    const std::uint16_t method = aes ? e.aesMethod : e.method;
    const bool libraryMethod = isLibraryMethod(method);
    const bool ownAes = aes && e.aesStrength <= 3 && readsMethod(method);
    if (ownAes || (libraryMethod && !e.encrypted())) {
        std::unique_ptr<ByteSource> source;
        if (ownAes) {
            if (!password || password->isEmpty())
                return UnzipCode::BadPassword;
            int code = UnzipCode::Success;
            source = aesSource(*volumes_, dataOffset, e.compressedSize, e.aesStrength, *password,
                               w.scratch, &code);
            if (!source)
                return code;
        } else if (small) {
            const unsigned char *data = blockData(w, pos, batchEnd);
            if (!data)
                return UnzipCode::UnexpectedEnd;
            source = memorySource(data, std::size_t(e.compressedSize));
        } else if (method == ZipMethod::BZip2 && bzip2PoolThreads() > 1) {
            // Large bzip2 entries are cut into runs of blocks decoded on the shared pool.
            reader = readBzip2Parallel(
                [this, dataOffset, size = e.compressedSize, &scratch = w.scratch] {
                    return volumeSource(*volumes_, dataOffset, size, scratch);
                },
                e.uncompressedSize, w.scratch);
        } else {
            source = volumeSource(*volumes_, dataOffset, e.compressedSize, w.scratch);
        }
        if (!reader)
            reader = readMethod(method, e.flags, e.uncompressedSize, std::move(source), w.scratch);
    } else if (ownPath && small && (e.method == ZipMethod::Stored || w.scratch.whole)) {
        const unsigned char *data = blockData(w, pos, batchEnd);
        if (!data)
            return UnzipCode::UnexpectedEnd;
        if (e.method == ZipMethod::Stored)
            reader = std::make_unique<BufferReader>(data, std::size_t(e.compressedSize));
        else
            reader = std::make_unique<BufferInflateReader>(
                data, std::size_t(e.compressedSize), std::size_t(e.uncompressedSize), w.scratch);
    } else if (ownPath) {
        if (e.method == ZipMethod::Stored)
            reader =
                std::make_unique<StoredReader>(*volumes_, dataOffset, e.compressedSize, w.scratch);
        else
            reader =
                std::make_unique<InflateReader>(*volumes_, dataOffset, e.compressedSize, w.scratch);
    } else if (!e.encrypted() && hasOwnDecoder(e.method)) {
        reader = makeOwnDecoder({*volumes_, dataOffset, e.compressedSize, e.uncompressedSize,
                                 e.method, e.flags, w.scratch});
    } else {
        if (e.flags & 0x0040)
            return UnzipCode::SkippedEncrypted; // strong encryption
        zip_t *archive = nullptr;
        zip_uint64_t at = index;
        if (volumes_->isSplit()) {
            // libzip reads no split set: it gets this entry alone, as an archive of its own.
            int code = UnzipCode::Success;
            entryArchive.reset(
                openSplitEntry(*volumes_, e, e.localHeaderOffset, dataOffset, &code));
            if (!entryArchive)
                return code;
            archive = entryArchive.get();
            at = 0;
        } else {
            // One zip_t serves every worker, so libzip entries take turns.
            zipLock = std::unique_lock(zipMutex_);
            if (const int code = openLibzip())
                return code;
            archive = zip_;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, at, 0, &st) != 0)
            return UnzipCode::StructureInvalid;
        if ((st.valid & ZIP_STAT_COMP_METHOD) && !libraryMethod &&
            !zip_compression_method_supported(zip_int32_t(st.comp_method), 0))
            return UnzipCode::UnknownMethod;
        if (e.encrypted()) {
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                !zip_encryption_method_supported(st.encryption_method, 0))
                return UnzipCode::SkippedEncrypted;
            if (!password || password->isEmpty())
                return UnzipCode::BadPassword;
        }
        // Our methods under traditional encryption: libzip decrypts, we decode.
        zip_file_t *zf =
            zip_fopen_index_encrypted(archive, at, libraryMethod ? ZIP_FL_COMPRESSED : 0,
                                      e.encrypted() ? password->constData() : nullptr);
        if (!zf)
            return unzipCodeForLibzipError(zip_error_code_zip(zip_get_error(archive)),
                                           e.encrypted());
        if (libraryMethod)
            reader = readMethod(method, e.flags, e.uncompressedSize, libzipSource(zf, w.scratch),
                                w.scratch);
        else
            reader = std::make_unique<LibzipReader>(zf, e.encrypted(), aes, w.scratch);
    }

    // AE-2 entries store no CRC: the authentication code stands for it.
    const bool checkCrc = !reader->checksItself() && !(ownAes && e.aesVersion == 2);
    std::uint32_t crc = 0;
    std::uint64_t produced = 0;
    for (;;) {
        if (cancelled())
            return UnzipCode::Cancelled;
        const unsigned char *data = nullptr;
        std::size_t n = 0;
        if (const int rc = reader->next(&data, &n))
            return rc == UnzipCode::BadCrc && e.encrypted() ? UnzipCode::BadPassword : rc;
        if (n == 0)
            break;
        if (!reader->checksItself() && e.uncompressedSize - produced < n)
            return e.encrypted() ? UnzipCode::BadPassword
                                 : UnzipCode::BadCrc; // more data than the directory promised
        if (checkCrc)
            crc = std::uint32_t(libdeflate_crc32(crc, data, n));
        produced += n;
        if (const int rc = consume(data, n))
            return rc;
        addProgress(w, n);
        if (e.uncompressedSize > ReaderScratch::blockSize)
            itemProgress(percentOf(produced, e.uncompressedSize));
    }
    if (!reader->checksItself() && (produced != e.uncompressedSize || (checkCrc && crc != e.crc)))
        return e.encrypted() ? UnzipCode::BadPassword : UnzipCode::BadCrc;
    if (aes && !ownAes &&
        (produced != e.uncompressedSize ||
         !aesEntryAuthenticates(*volumes_, dataOffset, e.compressedSize, e.aesStrength, *password)))
        return UnzipCode::BadPassword;
    if (produced < e.uncompressedSize)
        addProgress(w, e.uncompressedSize - produced);
    return UnzipCode::Success;
}

bool Run::confirmOverwrite(const QByteArray &shown, const struct stat &existing,
                           const FileFacts &entry)
{
    const QString path = QDir(job_.destination).filePath(QFile::decodeName(shown));
    const FileFacts old{std::int64_t(existing.st_size), std::int64_t(existing.st_mtime)};
    std::lock_guard lock(sinkMutex_);
    return sink_.confirmOverwrite(path, old, entry);
}

bool Run::isArchiveFile(const struct stat &st) const
{
    return std::find(archiveFiles_.begin(), archiveFiles_.end(), std::pair(st.st_dev, st.st_ino)) !=
           archiveFiles_.end();
}

int Run::place(int dirFd, const QByteArray &tmp, const QByteArray &leaf, const QByteArray &shown)
{
    if (::renameat2(dirFd, tmp.constData(), dirFd, leaf.constData(), RENAME_NOREPLACE) == 0)
        return UnzipCode::Success;
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS)
        return codeForWriteErrno(errno);
    struct stat st;
    if (::fstatat(dirFd, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode))
            return codeForWriteErrno(EISDIR);
        // The archive being read is never a destination, whatever the user would answer.
        if (isArchiveFile(st)) {
            const QString path = QDir(job_.destination).filePath(QFile::decodeName(shown));
            std::lock_guard lock(sinkMutex_);
            sink_.entryRefused(path, UnzipCode::ReplacesArchive);
            return UnzipCode::ReplacesArchive;
        }
        // The finished temporary file carries the entry's size and time already.
        struct stat made;
        FileFacts entry;
        if (::fstatat(dirFd, tmp.constData(), &made, AT_SYMLINK_NOFOLLOW) == 0)
            entry = {std::int64_t(made.st_size), std::int64_t(made.st_mtime)};
        if (!confirmOverwrite(shown, st, entry))
            return UnzipCode::Skipped;
    }
    // Replaces a file or a link itself; a link is never followed.
    if (::renameat(dirFd, tmp.constData(), dirFd, leaf.constData()) != 0)
        return codeForWriteErrno(errno);
    return UnzipCode::Success;
}

// Gives an unnamed file a name. Linking the descriptor itself spares a path walk through /proc
// per file, but needs a privilege most users lack; once refused, /proc serves.
int linkUnnamed(int fd, int dirFd, const char *name)
{
    static std::atomic<bool> emptyPathRefused{false};
    if (!emptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != EPERM && errno != EINVAL && errno != ENOENT)
            return -1;
        emptyPathRefused = true;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), dirFd, name, AT_SYMLINK_FOLLOW);
}

// Links an unnamed file (O_TMPFILE) under `leaf`; an existing file is replaced only when the
// user agrees, through a private temporary name renamed over it.
int Run::placeUnnamed(int fd, int dirFd, const QByteArray &leaf, const QByteArray &shown)
{
    if (linkUnnamed(fd, dirFd, leaf.constData()) == 0)
        return UnzipCode::Success;
    if (errno != EEXIST && errno != ENOENT)
        return codeForWriteErrno(errno);
    QByteArray tmp;
    int rc = -1;
    for (int attempt = 0; attempt < 16 && rc != 0; ++attempt) {
        tmp = temporaryName();
        rc = linkUnnamed(fd, dirFd, tmp.constData());
        if (rc != 0 && errno != EEXIST)
            return codeForWriteErrno(errno);
    }
    if (rc != 0)
        return UnzipCode::CreateOutputFailed;
    const int code = place(dirFd, tmp, leaf, shown);
    if (code != UnzipCode::Success)
        ::unlinkat(dirFd, tmp.constData(), 0);
    return code;
}

int Run::writeFile(Worker &w, std::size_t pos, std::size_t batchEnd, int dirFd,
                   const QByteArray &leaf, const QByteArray &shown, std::int64_t mtime,
                   int permissions, const QByteArray *content)
{
    const mode_t createMode = permissions >= 0 ? mode_t(permissions) : mode_t(0666);
    // An unnamed file needs no clean-up on failure and one folder update less.
    QByteArray tmp;
    int fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = temporaryName();
        fd = ::openat(dirFd, tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      createMode);
        if (fd < 0 && errno != EEXIST)
            return codeForWriteErrno(errno);
    }
    if (fd < 0)
        return UnzipCode::CreateOutputFailed;

    int code = UnzipCode::Success;
    if (content) {
        if (!writeAll(fd, reinterpret_cast<const unsigned char *>(content->constData()),
                      std::size_t(content->size())))
            code = codeForWriteErrno(errno);
    } else {
        code = decode(w, pos, batchEnd, [fd](const unsigned char *data, std::size_t n) {
            return writeAll(fd, data, n) ? int(UnzipCode::Success) : codeForWriteErrno(errno);
        });
    }
    if (code == UnzipCode::Success) {
        // Created with the entry's bits; only a umask that took some away needs a second call.
        if (permissions >= 0 && (mode_t(permissions) & processUmask()))
            ::fchmod(fd, mode_t(permissions));
        const timespec times[2] = {{time_t(mtime), 0}, {time_t(mtime), 0}};
        ::futimens(fd, times);
    }
    if (code == UnzipCode::Success && tmp.isEmpty())
        code = placeUnnamed(fd, dirFd, leaf, shown);
    if (::close(fd) != 0 && code == UnzipCode::Success)
        code = codeForWriteErrno(errno);
    if (!tmp.isEmpty()) {
        if (code == UnzipCode::Success)
            code = place(dirFd, tmp, leaf, shown);
        if (code != UnzipCode::Success)
            ::unlinkat(dirFd, tmp.constData(), 0);
    }
    return code;
}

int Run::writeLink(int dirFd, const QByteArray &leaf, const QByteArray &shown,
                   const QByteArray &target, std::int64_t mtime)
{
    QByteArray tmp;
    int rc = -1;
    for (int attempt = 0; attempt < 16 && rc != 0; ++attempt) {
        tmp = temporaryName();
        rc = ::symlinkat(target.constData(), dirFd, tmp.constData());
        if (rc != 0 && errno == ENAMETOOLONG)
            return UnzipCode::LinkTooLong;
        if (rc != 0 && errno != EEXIST)
            return codeForWriteErrno(errno);
    }
    if (rc != 0)
        return UnzipCode::CreateOutputFailed;
    const timespec times[2] = {{time_t(mtime), 0}, {time_t(mtime), 0}};
    ::utimensat(dirFd, tmp.constData(), times, AT_SYMLINK_NOFOLLOW);
    const int code = place(dirFd, tmp, leaf, shown);
    if (code != UnzipCode::Success)
        ::unlinkat(dirFd, tmp.constData(), 0);
    return code;
}

int Run::handle(Worker &w, std::size_t pos, std::size_t batchEnd)
{
    const CdEntry &e = entry(pos);
    if (local_[pos] == LocalBad)
        return UnzipCode::StructureInvalid;
    const int warning =
        local_[pos] == LocalNameDiffers ? int(UnzipCode::NameMismatch) : int(UnzipCode::Success);
    QByteArray path;
    switch (splitEntryPath(fileNameBytes(e), &path)) {
    case NameCheck::Outside:
        return UnzipCode::NameOutside;
    case NameCheck::Invalid:
        return UnzipCode::NameInvalid;
    case NameCheck::Inside:
        break;
    }
    const bool folderEntry = e.isDirectory();
    if (path.isEmpty() && !folderEntry)
        return UnzipCode::NameInvalid;
    if (cancelled())
        return UnzipCode::Cancelled;
    sink_.entryStarted(storedNameText(e));

    w.writing = path;
    if (folderEntry) {
        if (job_.testMode || job_.dropFolders || path.isEmpty())
            return warning;
        int err = 0;
        if (openFolder(w, path, &err) < 0)
            return codeForWriteErrno(err);
        std::lock_guard lock(stampMutex_);
        stamps_.push_back({path, e.unixPermissions(), e.modificationTime()});
        return warning;
    }

    if (job_.testMode) {
        const int code =
            decode(w, pos, batchEnd, [](const unsigned char *, std::size_t) { return 0; });
        return code ? code : warning;
    }

    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray leaf = slash < 0 ? path : path.mid(slash + 1);
    const QByteArray folders = job_.dropFolders || slash < 0 ? QByteArray() : path.left(slash);
    const QByteArray &shown = job_.dropFolders ? leaf : path;
    w.writing = shown;
    int err = 0;
    const int dirFd = openFolder(w, folders, &err);
    if (dirFd < 0)
        return codeForWriteErrno(err);
    const std::int64_t mtime = e.modificationTime();

    // Without update-only, an existing file shows up when the finished file is put in place.
    struct stat st;
    if (job_.updateOnly && ::fstatat(dirFd, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISDIR(st.st_mode) && std::int64_t(st.st_mtime) >= mtime) {
        addProgress(w, e.uncompressedSize);
        return warning;
    }

    int code = UnzipCode::Success;
    if (e.isSymlink()) {
        QByteArray target;
        code = decode(w, pos, batchEnd, [&target](const unsigned char *data, std::size_t n) {
            if (std::size_t(target.size()) + n > maxLinkTarget)
                return int(UnzipCode::LinkTooLong);
            target.append(reinterpret_cast<const char *>(data), qsizetype(n));
            return int(UnzipCode::Success);
        });
        if (code == UnzipCode::Success) {
            const int depth = folders.isEmpty() ? 0 : int(folders.count('/')) + 1;
            if (linkTargetInside(target, depth)) {
                code = writeLink(dirFd, leaf, shown, target, mtime);
            } else {
                code = writeFile(w, pos, batchEnd, dirFd, leaf, shown, mtime, -1, &target);
                if (code == UnzipCode::Success)
                    code = UnzipCode::LinkOutside;
            }
        }
    } else {
        code = writeFile(w, pos, batchEnd, dirFd, leaf, shown, mtime, e.unixPermissions(), nullptr);
    }
    return code ? code : warning;
}

// Asks for the password of an entry the one in effect does not open, until one does or the
// user skips the entry or cancels the run.
int Run::retryWithPassword(Worker &w, std::size_t pos, std::size_t batchEnd)
{
    const QString name = entry(pos).name();
    int code = UnzipCode::BadPassword;
    while (code == UnzipCode::BadPassword) {
        PasswordAnswer answer;
        {
            std::lock_guard lock(sinkMutex_);
            answer = sink_.askPassword(name);
        }
        if (answer.kind == PasswordAnswer::GiveUp)
            break;
        if (answer.kind == PasswordAnswer::Skip) {
            std::lock_guard lock(sinkMutex_);
            sink_.entryRefused(name, UnzipCode::Skipped);
            code = UnzipCode::Skipped;
            break;
        }
        if (answer.kind == PasswordAnswer::Cancel)
            return UnzipCode::Cancelled;
        if (answer.forAll) {
            std::lock_guard lock(passwordMutex_);
            runPassword_ = answer.password;
        }
        w.password = answer.password;
        w.writing.clear();
        code = handle(w, pos, batchEnd);
    }
    w.password.reset();
    return code;
}

void Run::work()
{
    Worker w;
    while (!stop_.load()) {
        const std::size_t b = nextBatch_.fetch_add(1);
        if (b >= batches_.size())
            break;
        const auto [first, end] = batches_[b];
        for (std::size_t pos = first; pos < end; ++pos) {
            lastWriteErrno = 0;
            w.writing.clear();
            if (const int collision = collisions_[pos]) {
                codes_[pos] = collision;
                const CdEntry &e = entry(pos);
                {
                    std::lock_guard lock(sinkMutex_);
                    sink_.entryRefused(
                        QDir(job_.destination).filePath(QFile::decodeName(collidingPaths_[pos])),
                        collision);
                }
                addProgress(w, saturatingAdd(e.uncompressedSize, 1));
                continue;
            }
            int code = handle(w, pos, end);
            if (code == UnzipCode::BadPassword && entry(pos).encrypted())
                code = retryWithPassword(w, pos, end);
            codes_[pos] = code;
            if (isWriteFailure(code)) {
                errnos_[pos] = lastWriteErrno;
                failedFiles_[pos] = w.writing;
            }
            addProgress(w, 1);
            if (code == UnzipCode::Cancelled)
                stop_ = true;
            if (stop_.load())
                break;
        }
        flushProgress(w);
    }
    if (!stop_.load())
        itemProgress(100);
}

// Folder modes and times go on last: writing into a folder changes its time, and a read-only
// mode would refuse the files still to come.
void Run::stampFolders()
{
    std::sort(stamps_.begin(), stamps_.end(), [](const FolderStamp &a, const FolderStamp &b) {
        return a.path.count('/') > b.path.count('/');
    });
    for (const FolderStamp &s : stamps_) {
        const int fd = openFolderPath(rootFd_, s.path, false);
        if (fd < 0)
            continue;
        const timespec times[2] = {{time_t(s.mtime), 0}, {time_t(s.mtime), 0}};
        ::futimens(fd, times);
        if (s.permissions >= 0)
            ::fchmod(fd, mode_t(s.permissions));
        ::close(fd);
    }
}

int Run::exec()
{
    if (const int code = prepare())
        return code;
    addProgress(0);
    codes_.assign(job_.entries.size(), UnzipCode::Success);
    errnos_.assign(job_.entries.size(), 0);
    failedFiles_.assign(job_.entries.size(), QByteArray());
    const std::size_t workers = std::clamp<std::size_t>(std::size_t(std::max(1, job_.workers)), 1,
                                                        std::max<std::size_t>(1, batches_.size()));
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < workers; ++i)
        threads.emplace_back([this] { work(); });
    work();
    for (auto &t : threads)
        t.join();
    if (!stamps_.empty())
        stampFolders();
    if (stop_.load())
        return UnzipCode::Cancelled;
    addProgress(total_);
    // A declined overwrite counts as success to the callers, so it must not hide a later failure;
    // nor must colliding names, which are told once every entry is through.
    int result = UnzipCode::Success;
    QStringList sameName, clashing;
    for (std::size_t pos = 0; pos < codes_.size(); ++pos) {
        const int code = codes_[pos];
        if (code == UnzipCode::SameName || code == UnzipCode::FileFolderClash) {
            (code == UnzipCode::SameName ? sameName : clashing).append(storedNameText(entry(pos)));
            continue;
        }
        if (code != UnzipCode::Success && code != UnzipCode::Skipped) {
            if (isWriteFailure(code))
                failure_ = {QDir(job_.destination).filePath(QFile::decodeName(failedFiles_[pos])),
                            errnos_[pos]};
            if (code == UnzipCode::UnknownMethod) {
                const CdEntry &e = entry(pos);
                const bool aes = e.method == ZipMethod::WinZipAes && e.aesStrength > 0;
                unreadable_ = {storedNameText(e), aes ? int(e.aesMethod) : int(e.method)};
            }
            return code;
        }
        if (code == UnzipCode::Skipped)
            result = code;
    }
    // A missing file or folder weighs more than a replaced twin.
    const QStringList &named = clashing.isEmpty() ? sameName : clashing;
    if (!named.isEmpty()) {
        failure_ = {named.join(QStringLiteral(", ")), 0};
        return clashing.isEmpty() ? UnzipCode::SameName : UnzipCode::FileFolderClash;
    }
    return result;
}

} // namespace

int runExtraction(const ExtractJob &job, ExtractSink &sink, FailureDetail *failure)
{
    Run run(job, sink);
    const int code = run.exec();
    if (failure && (isWriteFailure(code) || code == UnzipCode::SameName ||
                    code == UnzipCode::FileFolderClash)) {
        const auto [path, err] = run.writeFailure();
        failure->path = path;
        failure->reason = err ? QString::fromLocal8Bit(std::strerror(err)) : QString();
    }
    if (failure && code == UnzipCode::UnknownMethod) {
        const auto [name, method] = run.unreadableMethod();
        failure->path = name;
        failure->method = method;
    }
    return code;
}

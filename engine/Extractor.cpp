#include "engine/Extractor.h"

#include "engine/AesAuthentication.h"
#include "engine/CentralDirectory.h"
#include "engine/EntryReader.h"
#include "engine/SafePath.h"
#include "engine/UnzipCodes.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
constexpr std::size_t maxLinkTarget = 4096;
constexpr std::size_t folderCacheLimit = 256;

// A parsed directory plus, per entry, the first byte its local header and data must stay below.
struct ArchiveIndex
{
    CentralDirectory cd;
    std::vector<std::uint64_t> limit;
    bool overlapping = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
};

// Entries whose minimal extent (a bare local header plus the data) reaches the next local
// header or the central directory share bytes: the overlapping-entry bomb.
void computeLimits(ArchiveIndex &ix)
{
    const auto &entries = ix.cd.entries;
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].localHeaderOffset < entries[b].localHeaderOffset;
    });
    ix.limit.assign(entries.size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const CdEntry &e = entries[order[k]];
        const std::uint64_t limit =
            k + 1 < order.size() ? entries[order[k + 1]].localHeaderOffset : ix.cd.offset;
        ix.limit[order[k]] = limit;
        if (e.localHeaderOffset > limit || limit - e.localHeaderOffset < localHeaderSize ||
            limit - e.localHeaderOffset - localHeaderSize < e.compressedSize)
            ix.overlapping = true;
    }
}

// The last archive read stays parsed: the workflows extract selected entries one run each.
std::shared_ptr<const ArchiveIndex> loadIndex(int fd, const struct stat &st, int *code)
{
    static std::mutex cacheMutex;
    static std::shared_ptr<const ArchiveIndex> cached;
    {
        std::lock_guard lock(cacheMutex);
        if (cached && cached->dev == st.st_dev && cached->ino == st.st_ino &&
            cached->size == st.st_size && cached->mtime.tv_sec == st.st_mtim.tv_sec &&
            cached->mtime.tv_nsec == st.st_mtim.tv_nsec)
            return cached;
    }
    int error = 0;
    auto cd = readCentralDirectory(fd, std::uint64_t(st.st_size), &error);
    if (!cd) {
        switch (error) {
        case CentralDirectoryError::Truncated:
            *code = UnzipCode::UnexpectedEnd;
            break;
        case CentralDirectoryError::Damaged:
            *code = UnzipCode::StructureInvalid;
            break;
        default:
            *code = UnzipCode::OpenArchiveFailed;
        }
        return nullptr;
    }
    auto ix = std::make_shared<ArchiveIndex>();
    ix->cd = std::move(*cd);
    ix->dev = st.st_dev;
    ix->ino = st.st_ino;
    ix->size = st.st_size;
    ix->mtime = st.st_mtim;
    computeLimits(*ix);
    std::lock_guard lock(cacheMutex);
    cached = ix;
    return ix;
}

struct Plan
{
    std::size_t index = 0;
    LocalHeader local;
    QStringList parts;
    int code = UnzipCode::Success; // set when the entry cannot be handled at all
    int warning = UnzipCode::Success;
};

struct FolderStamp
{
    QStringList parts;
    int permissions = -1;
    std::int64_t mtime = 0;
};

int codeForWriteErrno(int err)
{
    return (err == ENOSPC || err == EDQUOT) ? UnzipCode::DiskFull : UnzipCode::CreateOutputFailed;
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

// Reads local headers through a 64 KiB window: headers of small entries sit close together, so
// one read serves many of them.
class HeaderWindow
{
public:
    HeaderWindow(int fd, std::uint64_t fileSize) : m_fd(fd), m_fileSize(fileSize) {}
    std::optional<LocalHeader> read(std::uint64_t offset)
    {
        bool incomplete = false;
        if (offset >= m_start && offset < m_start + m_buffer.size()) {
            const std::size_t at = std::size_t(offset - m_start);
            auto lh = parseLocalHeader(m_buffer.data() + at, m_buffer.size() - at, offset,
                                       m_fileSize, &incomplete);
            if (!incomplete)
                return lh;
        }
        if (offset >= m_fileSize)
            return std::nullopt;
        m_start = offset;
        m_buffer.resize(std::size_t(std::min<std::uint64_t>(m_fileSize - offset, windowSize)));
        if (!readFully(m_fd, m_buffer.data(), m_buffer.size(), offset)) {
            m_buffer.clear();
            return std::nullopt;
        }
        auto lh =
            parseLocalHeader(m_buffer.data(), m_buffer.size(), offset, m_fileSize, &incomplete);
        return incomplete ? readLocalHeader(m_fd, m_fileSize, offset) : lh;
    }

private:
    // Large entries leave big gaps between headers; a small window keeps those reads cheap.
    static constexpr std::size_t windowSize = std::size_t(1) << 16;
    int m_fd;
    std::uint64_t m_fileSize;
    std::uint64_t m_start = 0;
    std::vector<unsigned char> m_buffer;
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

class Run
{
public:
    Run(const ExtractJob &job, ExtractSink &sink) : m_job(job), m_sink(sink) {}
    ~Run();
    int exec();

private:
    struct Worker
    {
        ReaderScratch scratch;
        std::map<QString, int> folders; // open folder descriptors by relative path
        ~Worker()
        {
            for (auto &f : folders)
                ::close(f.second);
        }
    };

    int prepare();
    void work();
    int handle(Worker &w, const Plan &p);
    int openFolder(Worker &w, const QStringList &folders, int *err);
    int decode(Worker &w, const Plan &p,
               const std::function<int(const unsigned char *, std::size_t)> &consume);
    int place(int dirFd, const QByteArray &tmp, const QByteArray &leaf, const QString &shownPath);
    int placeUnnamed(int fd, int dirFd, const QByteArray &leaf, const QString &shownPath);
    int writeFile(Worker &w, const Plan &p, int dirFd, const QByteArray &leaf,
                  const QString &shownPath, std::int64_t mtime, int permissions,
                  const QByteArray *content);
    int writeLink(int dirFd, const QByteArray &leaf, const QString &shownPath,
                  const QByteArray &target, std::int64_t mtime);
    void stampFolders();
    void addProgress(std::uint64_t bytes);
    void itemProgress(int percent);
    bool cancelled();

    const ExtractJob &m_job;
    ExtractSink &m_sink;
    int m_fd = -1;
    int m_rootFd = -1;
    std::uint64_t m_fileSize = 0;
    zip_t *m_zip = nullptr;
    bool m_ownZip = false;
    std::shared_ptr<const ArchiveIndex> m_index;
    std::vector<Plan> m_plans;
    std::vector<int> m_codes;
    std::vector<FolderStamp> m_stamps;
    std::mutex m_stampMutex;
    std::atomic<std::size_t> m_next{0};
    std::size_t m_batch = 1;
    std::atomic<bool> m_stop{false};
    std::mutex m_zipMutex;
    std::mutex m_sinkMutex;
    std::uint64_t m_total = 1;
    std::atomic<std::uint64_t> m_done{0};
    int m_lastPercent = -1;
    int m_lastItem = -1;
};

Run::~Run()
{
    if (m_rootFd >= 0)
        ::close(m_rootFd);
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_ownZip && m_zip)
        zip_discard(m_zip);
}

bool Run::cancelled()
{
    if (m_stop.load(std::memory_order_relaxed))
        return true;
    if (m_sink.cancelRequested()) {
        m_stop = true;
        return true;
    }
    return false;
}

void Run::addProgress(std::uint64_t bytes)
{
    const std::uint64_t done = m_done.fetch_add(bytes) + bytes;
    const int percent = int(std::min<std::uint64_t>(100, done * 100 / m_total));
    std::lock_guard lock(m_sinkMutex);
    if (percent > m_lastPercent) {
        m_lastPercent = percent;
        m_sink.overallProgress(percent);
    }
}

void Run::itemProgress(int percent)
{
    std::lock_guard lock(m_sinkMutex);
    if (percent != m_lastItem) {
        m_lastItem = percent;
        m_sink.itemProgress(percent);
    }
}

int Run::prepare()
{
    const QByteArray path = QFile::encodeName(m_job.archivePath);
    m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return errno == ENOENT ? UnzipCode::FileNotFound : UnzipCode::OpenArchiveFailed;
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
        return UnzipCode::OpenArchiveFailed;
    m_fileSize = std::uint64_t(st.st_size);
    int code = UnzipCode::Success;
    m_index = loadIndex(m_fd, st, &code);
    if (!m_index)
        return code;
    const auto &entries = m_index->cd.entries;

    m_zip = m_job.archive;
    if (!m_zip) {
        int err = 0;
        m_zip = zip_open(path.constData(), ZIP_RDONLY, &err);
        m_ownZip = true;
    }
    if (m_zip && zip_get_num_entries(m_zip, 0) != zip_int64_t(entries.size()))
        return UnzipCode::StructureInvalid;
    if (m_index->overlapping)
        return UnzipCode::StructureInvalid;

    m_plans.reserve(m_job.entries.size());
    m_total = 1;
    HeaderWindow headers(m_fd, m_fileSize);
    for (zip_uint64_t index : m_job.entries) {
        if (index >= entries.size())
            return UnzipCode::IndexOutOfBounds;
        const CdEntry &e = entries[index];
        Plan p;
        p.index = std::size_t(index);
        m_total += e.uncompressedSize + 1;
        auto local = headers.read(e.localHeaderOffset);
        if (!local) {
            p.code = UnzipCode::StructureInvalid;
        } else {
            p.local = std::move(*local);
            // The exact extent must still stay clear of the next entry and the directory.
            if (p.local.dataOffset > m_index->limit[index] ||
                m_index->limit[index] - p.local.dataOffset < e.compressedSize)
                return UnzipCode::StructureInvalid;
            if (p.local.rawName != e.rawName)
                p.warning = UnzipCode::NameMismatch;
        }
        switch (splitEntryName(e.name(), &p.parts)) {
        case NameCheck::Outside:
            p.code = UnzipCode::NameOutside;
            break;
        case NameCheck::Invalid:
            p.code = UnzipCode::NameInvalid;
            break;
        case NameCheck::Inside:
            if (p.parts.isEmpty() && !e.isDirectory())
                p.code = UnzipCode::NameInvalid;
            break;
        }
        m_plans.push_back(std::move(p));
    }

    if (!m_job.testMode) {
        const QString dest = m_job.destination.isEmpty() ? QStringLiteral(".") : m_job.destination;
        if (!QDir().mkpath(dest))
            return UnzipCode::CreateOutputFailed;
        m_rootFd = ::open(QFile::encodeName(dest).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_rootFd < 0)
            return UnzipCode::CreateOutputFailed;
    }
    return UnzipCode::Success;
}

int Run::openFolder(Worker &w, const QStringList &folders, int *err)
{
    const QString key = folders.join(u'/');
    auto it = w.folders.find(key);
    if (it != w.folders.end())
        return it->second;
    const int fd = openFolderChain(m_rootFd, folders, true);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    if (w.folders.size() >= folderCacheLimit) {
        for (auto &f : w.folders)
            ::close(f.second);
        w.folders.clear();
    }
    w.folders.emplace(key, fd);
    return fd;
}

int Run::decode(Worker &w, const Plan &p,
                const std::function<int(const unsigned char *, std::size_t)> &consume)
{
    const CdEntry &e = m_index->cd.entries[p.index];
    std::unique_ptr<EntryReader> reader;
    std::unique_lock<std::mutex> zipLock;
    const bool ownPath = !e.encrypted() && (e.method == 0 || e.method == 8);
    const bool aes = e.encrypted() && e.method == 99 && e.aesStrength > 0;
    if (ownPath) {
        if (e.method == 0)
            reader = std::make_unique<StoredReader>(m_fd, p.local.dataOffset, e.compressedSize,
                                                    w.scratch);
        else if (e.compressedSize <= ReaderScratch::blockSize &&
                 e.uncompressedSize <= ReaderScratch::blockSize && w.scratch.whole)
            reader = std::make_unique<WholeInflateReader>(
                m_fd, p.local.dataOffset, e.compressedSize, e.uncompressedSize, w.scratch);
        else
            reader = std::make_unique<InflateReader>(m_fd, p.local.dataOffset, e.compressedSize,
                                                     w.scratch);
    } else {
        if (e.flags & 0x0040)
            return UnzipCode::SkippedEncrypted; // strong encryption
        if (!m_zip)
            return UnzipCode::OpenArchiveFailed;
        // One zip_t serves every worker, so libzip entries take turns.
        zipLock = std::unique_lock(m_zipMutex);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, p.index, 0, &st) != 0)
            return UnzipCode::StructureInvalid;
        if ((st.valid & ZIP_STAT_COMP_METHOD) &&
            !zip_compression_method_supported(zip_int32_t(st.comp_method), 0))
            return UnzipCode::UnknownMethod;
        if (e.encrypted()) {
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                !zip_encryption_method_supported(st.encryption_method, 0))
                return UnzipCode::SkippedEncrypted;
            if (!m_job.password || m_job.password->isEmpty())
                return UnzipCode::BadPassword;
        }
        zip_file_t *zf = zip_fopen_index_encrypted(
            m_zip, p.index, 0, e.encrypted() ? m_job.password->constData() : nullptr);
        if (!zf)
            return codeForLibzipError(zip_error_code_zip(zip_get_error(m_zip)), e.encrypted());
        reader = std::make_unique<LibzipReader>(zf, e.encrypted(), aes, w.scratch);
    }

    std::uint32_t crc = 0;
    std::uint64_t produced = 0;
    for (;;) {
        if (cancelled())
            return UnzipCode::Cancelled;
        const unsigned char *data = nullptr;
        std::size_t n = 0;
        if (const int rc = reader->next(&data, &n))
            return rc;
        if (n == 0)
            break;
        if (!reader->checksItself() && e.uncompressedSize - produced < n)
            return UnzipCode::BadCrc; // more data than the directory promised
        if (!reader->checksItself())
            crc = std::uint32_t(libdeflate_crc32(crc, data, n));
        produced += n;
        if (const int rc = consume(data, n))
            return rc;
        addProgress(n);
        if (e.uncompressedSize > ReaderScratch::blockSize)
            itemProgress(int(produced * 100 / e.uncompressedSize));
    }
    if (!reader->checksItself() && (produced != e.uncompressedSize || crc != e.crc))
        return UnzipCode::BadCrc;
    if (aes && (produced != e.uncompressedSize ||
                !aesEntryAuthenticates(m_fd, p.local.dataOffset, e.compressedSize, e.aesStrength,
                                       *m_job.password)))
        return UnzipCode::BadPassword;
    if (produced < e.uncompressedSize)
        addProgress(e.uncompressedSize - produced);
    return UnzipCode::Success;
}

int Run::place(int dirFd, const QByteArray &tmp, const QByteArray &leaf, const QString &shownPath)
{
    if (::renameat2(dirFd, tmp.constData(), dirFd, leaf.constData(), RENAME_NOREPLACE) == 0)
        return UnzipCode::Success;
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS)
        return codeForWriteErrno(errno);
    struct stat st;
    if (::fstatat(dirFd, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode))
            return UnzipCode::CreateOutputFailed;
        std::lock_guard lock(m_sinkMutex);
        if (!m_sink.confirmOverwrite(shownPath))
            return UnzipCode::Skipped;
    }
    // Replaces a file or a link itself; a link is never followed.
    if (::renameat(dirFd, tmp.constData(), dirFd, leaf.constData()) != 0)
        return codeForWriteErrno(errno);
    return UnzipCode::Success;
}

// Links an unnamed file (O_TMPFILE) under `leaf`; an existing file is replaced only when the
// user agrees, through a private temporary name renamed over it.
int Run::placeUnnamed(int fd, int dirFd, const QByteArray &leaf, const QString &shownPath)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), dirFd, leaf.constData(), AT_SYMLINK_FOLLOW) == 0)
        return UnzipCode::Success;
    if (errno != EEXIST && errno != ENOENT)
        return codeForWriteErrno(errno);
    QByteArray tmp;
    int rc = -1;
    for (int attempt = 0; attempt < 16 && rc != 0; ++attempt) {
        tmp = temporaryName();
        rc = ::linkat(AT_FDCWD, self.constData(), dirFd, tmp.constData(), AT_SYMLINK_FOLLOW);
        if (rc != 0 && errno != EEXIST)
            return codeForWriteErrno(errno);
    }
    if (rc != 0)
        return UnzipCode::CreateOutputFailed;
    const int code = place(dirFd, tmp, leaf, shownPath);
    if (code != UnzipCode::Success)
        ::unlinkat(dirFd, tmp.constData(), 0);
    return code;
}

int Run::writeFile(Worker &w, const Plan &p, int dirFd, const QByteArray &leaf,
                   const QString &shownPath, std::int64_t mtime, int permissions,
                   const QByteArray *content)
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
        code = decode(w, p, [fd](const unsigned char *data, std::size_t n) {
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
        code = placeUnnamed(fd, dirFd, leaf, shownPath);
    if (::close(fd) != 0 && code == UnzipCode::Success)
        code = codeForWriteErrno(errno);
    if (!tmp.isEmpty()) {
        if (code == UnzipCode::Success)
            code = place(dirFd, tmp, leaf, shownPath);
        if (code != UnzipCode::Success)
            ::unlinkat(dirFd, tmp.constData(), 0);
    }
    return code;
}

int Run::writeLink(int dirFd, const QByteArray &leaf, const QString &shownPath,
                   const QByteArray &target, std::int64_t mtime)
{
    QByteArray tmp;
    int rc = -1;
    for (int attempt = 0; attempt < 16 && rc != 0; ++attempt) {
        tmp = temporaryName();
        rc = ::symlinkat(target.constData(), dirFd, tmp.constData());
        if (rc != 0 && errno != EEXIST)
            return codeForWriteErrno(errno);
    }
    if (rc != 0)
        return UnzipCode::CreateOutputFailed;
    const timespec times[2] = {{time_t(mtime), 0}, {time_t(mtime), 0}};
    ::utimensat(dirFd, tmp.constData(), times, AT_SYMLINK_NOFOLLOW);
    const int code = place(dirFd, tmp, leaf, shownPath);
    if (code != UnzipCode::Success)
        ::unlinkat(dirFd, tmp.constData(), 0);
    return code;
}

int Run::handle(Worker &w, const Plan &p)
{
    const CdEntry &e = m_index->cd.entries[p.index];
    if (p.code != UnzipCode::Success)
        return p.code;
    if (cancelled())
        return UnzipCode::Cancelled;
    const std::int64_t mtime = e.modificationTime();

    if (e.isDirectory()) {
        if (m_job.testMode || m_job.dropFolders || p.parts.isEmpty())
            return p.warning;
        int err = 0;
        if (openFolder(w, p.parts, &err) < 0)
            return codeForWriteErrno(err);
        std::lock_guard lock(m_stampMutex);
        m_stamps.push_back({p.parts, e.unixPermissions(), mtime});
        return p.warning;
    }

    const QStringList folders =
        m_job.dropFolders ? QStringList() : p.parts.mid(0, p.parts.size() - 1);
    const QByteArray leaf = componentBytes(p.parts.last());

    if (m_job.testMode) {
        const int code = decode(w, p, [](const unsigned char *, std::size_t) { return 0; });
        return code ? code : p.warning;
    }

    int err = 0;
    const int dirFd = openFolder(w, folders, &err);
    if (dirFd < 0)
        return codeForWriteErrno(err);

    // Without update-only, an existing file shows up when the finished file is put in place.
    struct stat st;
    if (m_job.updateOnly && ::fstatat(dirFd, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISDIR(st.st_mode) && std::int64_t(st.st_mtime) >= mtime) {
        addProgress(e.uncompressedSize);
        return p.warning;
    }
    const QString shownPath =
        QDir(m_job.destination).filePath((folders + QStringList(p.parts.last())).join(u'/'));

    int code = UnzipCode::Success;
    if (e.isSymlink()) {
        QByteArray target;
        code = decode(w, p, [&target](const unsigned char *data, std::size_t n) {
            if (std::size_t(target.size()) + n > maxLinkTarget)
                return int(UnzipCode::BadCrc);
            target.append(reinterpret_cast<const char *>(data), qsizetype(n));
            return int(UnzipCode::Success);
        });
        if (code == UnzipCode::Success) {
            if (linkTargetInside(target, int(folders.size()))) {
                code = writeLink(dirFd, leaf, shownPath, target, mtime);
            } else {
                code = writeFile(w, p, dirFd, leaf, shownPath, mtime, -1, &target);
                if (code == UnzipCode::Success)
                    code = UnzipCode::LinkOutside;
            }
        }
    } else {
        code = writeFile(w, p, dirFd, leaf, shownPath, mtime, e.unixPermissions(), nullptr);
    }
    return code ? code : p.warning;
}

void Run::work()
{
    Worker w;
    // Runs of neighbouring entries (usually one folder each) keep workers out of each other's
    // folders.
    while (!m_stop.load()) {
        const std::size_t first = m_next.fetch_add(m_batch);
        if (first >= m_plans.size())
            break;
        for (std::size_t i = first; i < std::min(first + m_batch, m_plans.size()); ++i) {
            const int code = handle(w, m_plans[i]);
            m_codes[i] = code;
            addProgress(1);
            if (code == UnzipCode::Cancelled)
                m_stop = true;
            if (m_stop.load())
                break;
        }
    }
    if (!m_stop.load())
        itemProgress(100);
}

// Folder modes and times go on last: writing into a folder changes its time, and a read-only
// mode would refuse the files still to come.
void Run::stampFolders()
{
    std::sort(m_stamps.begin(), m_stamps.end(), [](const FolderStamp &a, const FolderStamp &b) {
        return a.parts.size() > b.parts.size();
    });
    for (const FolderStamp &s : m_stamps) {
        const int fd = openFolderChain(m_rootFd, s.parts, false);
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
    m_codes.assign(m_plans.size(), UnzipCode::Success);
    const std::size_t workers = std::clamp<std::size_t>(std::size_t(std::max(1, m_job.workers)), 1,
                                                        std::max<std::size_t>(1, m_plans.size()));
    m_batch = std::clamp<std::size_t>(m_plans.size() / (workers * 8), 1, 64);
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < workers; ++i)
        threads.emplace_back([this] { work(); });
    work();
    for (auto &t : threads)
        t.join();
    if (!m_stamps.empty())
        stampFolders();
    if (m_stop.load())
        return UnzipCode::Cancelled;
    addProgress(m_total);
    for (int code : m_codes)
        if (code != UnzipCode::Success)
            return code;
    return UnzipCode::Success;
}

} // namespace

int runExtraction(const ExtractJob &job, ExtractSink &sink)
{
    Run run(job, sink);
    return run.exec();
}

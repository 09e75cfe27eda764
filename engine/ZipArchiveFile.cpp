#include "engine/ZipArchiveFile.h"

#include "engine/ResultCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype bufferSize = 1 << 20;
constexpr qsizetype windowSize = 256 << 10;
const QString tempSuffix = QStringLiteral(".twtmp");
constexpr int randomLength = 6;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < randomLength; ++i)
        out.append(QChar(letters[QRandomGenerator::system()->bounded(36)]));
    return out;
}

bool writeAll(int fd, const char *data, size_t length, off_t offset)
{
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, data, length, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= size_t(n);
        offset += n;
    }
    return true;
}

} // namespace

ZipArchiveFile::ZipArchiveFile(const QString &archivePath, const QString &tempFolder)
    : tempFolder_(tempFolder)
{
    zip_error_init(&error_);
    const QFileInfo info(archivePath);
    struct stat st;
    if (::stat(encoded(archivePath).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        exists_ = true;
        mode_ = st.st_mode & 07777;
        owner_ = st.st_uid;
        group_ = st.st_gid;
        readOnly_ = (mode_ & 0222) == 0 ||
                    ::faccessat(AT_FDCWD, encoded(archivePath).constData(), W_OK, AT_EACCESS) != 0;
        device_ = st.st_dev;
        inode_ = st.st_ino;
        path_ = info.canonicalFilePath();
        const int fd = ::open(encoded(path_).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        int error = 0;
        if (fd >= 0)
            directory_ = readCentralDirectory(fd, std::uint64_t(st.st_size), &error);
        if (directory_) {
            preamble_ = directory_->offset;
            for (const CdEntry &entry : directory_->entries)
                preamble_ = std::min(preamble_, entry.localHeaderOffset);
        }
        if (fd >= 0)
            ::close(fd);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode_ = 0666 & ~mask;
        const QString dir = info.absoluteDir().canonicalPath();
        path_ = dir.isEmpty() ? info.absoluteFilePath() : dir + u'/' + info.fileName();
    }
    if (tempFolder_.isEmpty())
        tempFolder_ = QFileInfo(path_).absolutePath();
}

ZipArchiveFile::~ZipArchiveFile()
{
    if (readFd_ >= 0)
        ::close(readFd_);
    dropTemp();
    zip_error_fini(&error_);
}

zip_source_t *ZipArchiveFile::source(zip_error_t *error)
{
    return zip_source_function_create(&ZipArchiveFile::callback, this, error);
}

bool ZipArchiveFile::isOwnFile(dev_t device, ino_t inode) const
{
    return (exists_ && device == device_ && inode == inode_) ||
           (writeFd_ >= 0 && device == tempDevice_ && inode == tempInode_);
}

zip_int64_t ZipArchiveFile::callback(void *self, void *data, zip_uint64_t length,
                                     zip_source_cmd_t cmd)
{
    return static_cast<ZipArchiveFile *>(self)->handle(data, length, cmd);
}

QString ZipArchiveFile::tempPrefix() const
{
    return u'.' + QFileInfo(path_).fileName() + u'.';
}

bool ZipArchiveFile::startFile(int fd, const QString &path)
{
    // The lock tells a later run that this file is in use; it goes when the process does.
    ::flock(fd, LOCK_EX);
    struct stat st;
    ::fstat(fd, &st);
    tempDevice_ = st.st_dev;
    tempInode_ = st.st_ino;
    writeFd_ = fd;
    tempPath_ = path;
    writePos_ = writeSize_ = bufferStart_ = 0;
    kernelCopy_ = true;
    buffer_.clear();
    buffer_.reserve(bufferSize);
    committed_ = false;
    return copyPreamble();
}

bool ZipArchiveFile::beginWrite()
{
    dropTemp();
    // A file without a name first: a killed run leaves nothing behind. It gets its name only
    // when it is complete, just before it goes over the archive.
    const int unnamed =
        ::open(encoded(tempFolder_).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0)
        return startFile(unnamed, QString());
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString candidate = tempFolder_ + u'/' + tempPrefix() + randomPart() + tempSuffix;
        const int fd =
            ::open(encoded(candidate).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        return startFile(fd, candidate);
    }
    // Beside the archive this is the archive's own folder refusing us.
    failureCode_ = tempFolder_ == QFileInfo(path_).absolutePath() ? ZipCode::CreateFailed
                                                                  : ZipCode::TempFileFailure;
    zip_error_set(&error_, ZIP_ER_TMPOPEN, errno);
    return false;
}

QString ZipArchiveFile::writtenPath() const
{
    if (writeFd_ >= 0 && tempPath_.isEmpty())
        return QStringLiteral("/proc/self/fd/%1").arg(writeFd_);
    return tempPath_;
}

bool ZipArchiveFile::nameTemp()
{
    if (!tempPath_.isEmpty())
        return true;
    // A link cannot replace the archive, so the file takes a name of ours and is renamed over
    // it; only a run killed between the two leaves that name, which the next write removes.
    const QByteArray fdPath = QStringLiteral("/proc/self/fd/%1").arg(writeFd_).toLatin1();
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString candidate = tempFolder_ + u'/' + tempPrefix() + randomPart() + tempSuffix;
        if (::linkat(AT_FDCWD, fdPath.constData(), AT_FDCWD, encoded(candidate).constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            tempPath_ = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ZipArchiveFile::copyPreamble()
{
    if (preamble_ == 0)
        return true;
    const int fd = ::open(encoded(path_).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        zip_error_set(&error_, ZIP_ER_READ, errno);
        return false;
    }
    char chunk[1 << 16];
    std::uint64_t at = 0;
    bool ok = true;
    while (ok && at < preamble_) {
        const ssize_t n = ::pread(
            fd, chunk, size_t(std::min<std::uint64_t>(sizeof chunk, preamble_ - at)), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            zip_error_set(&error_, ZIP_ER_READ, n < 0 ? errno : EIO);
            ok = false;
            break;
        }
        ok = writeAt(chunk, size_t(n));
        at += std::uint64_t(n);
    }
    ::close(fd);
    return ok;
}

bool ZipArchiveFile::flush()
{
    if (buffer_.isEmpty())
        return true;
    if (!writeAll(writeFd_, buffer_.constData(), size_t(buffer_.size()), off_t(bufferStart_))) {
        failureCode_ = ZipCode::WriteFailure;
        zip_error_set(&error_, ZIP_ER_WRITE, errno);
        return false;
    }
    bufferStart_ += zip_uint64_t(buffer_.size());
    buffer_.clear();
    return true;
}

bool ZipArchiveFile::writeAt(const char *data, size_t length)
{
    // The buffer holds bytes from bufferStart_ on; a write elsewhere flushes it first.
    if (writePos_ != bufferStart_ + zip_uint64_t(buffer_.size())) {
        if (!flush())
            return false;
        bufferStart_ = writePos_;
    }
    if (buffer_.size() + qsizetype(length) > bufferSize) {
        if (!flush())
            return false;
        bufferStart_ = writePos_;
        if (qsizetype(length) >= bufferSize) {
            if (!writeAll(writeFd_, data, length, off_t(writePos_))) {
                failureCode_ = ZipCode::WriteFailure;
                zip_error_set(&error_, ZIP_ER_WRITE, errno);
                return false;
            }
            writePos_ += length;
            bufferStart_ = writePos_;
            writeSize_ = std::max(writeSize_, writePos_);
            return true;
        }
    }
    buffer_.append(data, qsizetype(length));
    writePos_ += length;
    writeSize_ = std::max(writeSize_, writePos_);
    return true;
}

void ZipArchiveFile::dropTemp()
{
    if (writeFd_ >= 0) {
        ::close(writeFd_);
        writeFd_ = -1;
    }
    if (!tempPath_.isEmpty()) {
        ::unlink(encoded(tempPath_).constData());
        tempPath_.clear();
    }
    buffer_.clear();
}

zip_int64_t ZipArchiveFile::handle(void *data, zip_uint64_t length, zip_source_cmd_t cmd)
{
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
            ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT: {
        if (!exists_) {
            // What libzip takes as "no archive yet" when asked to create one.
            zip_error_set(&error_, ZIP_ER_READ, ENOENT);
            return -1;
        }
        // libzip asks once per entry; the file does not change under us meanwhile.
        if (!statDone_) {
            struct stat info;
            if (::stat(encoded(path_).constData(), &info) != 0) {
                zip_error_set(&error_, ZIP_ER_READ, errno);
                return -1;
            }
            zip_stat_init(&stat_);
            stat_.size = zip_uint64_t(info.st_size);
            stat_.mtime = info.st_mtime;
            stat_.valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            statDone_ = true;
        }
        *static_cast<zip_stat_t *>(data) = stat_;
        return sizeof(stat_);
    }
    case ZIP_SOURCE_OPEN: {
        if (readFd_ < 0) {
            readFd_ = ::open(encoded(path_).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (readFd_ < 0) {
                zip_error_set(&error_, errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN, errno);
                return -1;
            }
        }
        struct stat info;
        ::fstat(readFd_, &info);
        readSize_ = zip_uint64_t(info.st_size);
        readPos_ = 0;
        return 0;
    }
    case ZIP_SOURCE_READ: {
        if (readPos_ >= readSize_)
            return 0;
        const size_t want = size_t(std::min<zip_uint64_t>(length, readSize_ - readPos_));
        // libzip reads each local header in small pieces and the data in 8 KiB ones: serve
        // them from a window read ahead in one call.
        if (readPos_ < windowStart_ || readPos_ >= windowStart_ + zip_uint64_t(window_.size())) {
            window_.resize(windowSize);
            ssize_t n;
            do
                n = ::pread(readFd_, window_.data(), size_t(windowSize), off_t(readPos_));
            while (n < 0 && errno == EINTR);
            if (n < 0) {
                window_.clear();
                zip_error_set(&error_, ZIP_ER_READ, errno);
                return -1;
            }
            window_.resize(n);
            windowStart_ = readPos_;
            if (n == 0)
                return 0;
        }
        const size_t at = size_t(readPos_ - windowStart_);
        const size_t n = std::min(want, size_t(window_.size()) - at);
        std::memcpy(data, window_.constData() + at, n);
        readPos_ += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to =
            zip_source_seek_compute_offset(readPos_, readSize_, data, length, &error_);
        if (to < 0)
            return -1;
        readPos_ = zip_uint64_t(to);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return zip_int64_t(readPos_);
    case ZIP_SOURCE_BEGIN_WRITE:
        return beginWrite() ? 0 : -1;
    case ZIP_SOURCE_WRITE:
        return writeAt(static_cast<const char *>(data), size_t(length)) ? zip_int64_t(length) : -1;
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to =
            zip_source_seek_compute_offset(writePos_, writeSize_, data, length, &error_);
        if (to < 0)
            return -1;
        writePos_ = zip_uint64_t(to);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(writePos_);
    case ZIP_SOURCE_COMMIT_WRITE:
        if (!flush())
            return -1;
        committed_ = true;
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        dropTemp();
        return 0;
    case ZIP_SOURCE_REMOVE:
        removeRequested_ = true;
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
    case ZIP_SOURCE_FREE:
        return 0; // owned by the caller
    default:
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

bool ZipArchiveFile::appendRange(int fd, std::uint64_t offset, std::uint64_t length)
{
    if (!flush())
        return false;
    bufferStart_ = writePos_;
    auto in = loff_t(offset);
    auto out = loff_t(writePos_);
    while (length > 0) {
        ssize_t n = -1;
        if (kernelCopy_) {
            // Copied inside the kernel, without passing through our memory.
            n = ::copy_file_range(fd, &in, writeFd_, &out, size_t(length), 0);
            if (n < 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy_ = false; // for the rest of this file: it would fail each time
                continue;
            }
        } else {
            // Through memory, in writes as large as the buffer: small ones cost more calls.
            if (!copyBuffer_)
                copyBuffer_ = std::make_unique<char[]>(std::size_t(bufferSize));
            n = ::pread(fd, copyBuffer_.get(),
                        size_t(std::min<std::uint64_t>(std::uint64_t(bufferSize), length)), in);
            if (n > 0) {
                if (!writeAll(writeFd_, copyBuffer_.get(), size_t(n), out)) {
                    failureCode_ = zipCodeForWriteErrno(errno);
                    zip_error_set(&error_, ZIP_ER_WRITE, errno);
                    return false;
                }
                in += n;
                out += n;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A short source is a read failure; anything else failed on the writing side.
            failureCode_ =
                n == 0 || !kernelCopy_ ? ZipCode::InputReadFailure : zipCodeForWriteErrno(errno);
            zip_error_set(&error_, ZIP_ER_WRITE, errno);
            return false;
        }
        length -= std::uint64_t(n);
    }
    writePos_ = bufferStart_ = zip_uint64_t(out);
    writeSize_ = std::max(writeSize_, writePos_);
    return true;
}

int ZipArchiveFile::commitRaw()
{
    if (!flush())
        return failureCode_;
    committed_ = true;
    return finish();
}

bool ZipArchiveFile::completeRaw()
{
    if (!flush())
        return false;
    committed_ = true;
    return true;
}

int ZipArchiveFile::writeEmpty(const QByteArray &comment)
{
    if (!beginWrite())
        return failureCode_;
    QByteArray end("PK\x05\x06", 4);
    end.append(16, '\0');
    const quint16 length = quint16(std::min<qsizetype>(comment.size(), 0xffff));
    end.append(char(length & 0xff));
    end.append(char(length >> 8));
    end.append(comment.left(length));
    if (!writeAt(end.constData(), size_t(end.size())) || !flush()) {
        dropTemp();
        return failureCode_;
    }
    committed_ = true;
    return finish();
}

int ZipArchiveFile::moveIntoPlace()
{
    if (!nameTemp())
        return zipCodeForWriteErrno(errno);
    if (::rename(encoded(tempPath_).constData(), encoded(path_).constData()) == 0)
        return ZipCode::Success;
    return zipCodeForWriteErrno(errno);
}

void ZipArchiveFile::keepOwnerAndMode()
{
    // Only root can give the file away; others keep what they may (their own group). The
    // owner goes first, as changing it clears the set-id bits.
    if (exists_ && ::fchown(writeFd_, owner_, group_) != 0) {
        // Failing the group too, the file keeps the one it was made with.
        [[maybe_unused]] const int groupKept = ::fchown(writeFd_, uid_t(-1), group_);
    }
    ::fchmod(writeFd_, mode_);
}

int ZipArchiveFile::finish()
{
    if (writeFd_ < 0 || !committed_)
        return ZipCode::InternalError;
    // No fsync: the rename is atomic for any failure of this process, and the file systems
    // we run on order a rename over a file after its data; a sync costs more than the write.
    keepOwnerAndMode();
    int code = moveIntoPlace();
    if (code != ZipCode::Success && errno == EXDEV) {
        // The temporary folder is on another file system: copy beside the archive first.
        const QString tempFolder = tempFolder_;
        const int source = writeFd_;
        writeFd_ = -1;
        const QString firstTemp = tempPath_;
        tempPath_.clear();
        tempFolder_ = QFileInfo(path_).absolutePath();
        code = beginWrite() ? ZipCode::Success : failureCode_;
        char chunk[1 << 16];
        off_t offset = 0;
        while (code == ZipCode::Success) {
            const ssize_t n = ::pread(source, chunk, sizeof chunk, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                code = ZipCode::TempFileFailure;
                break;
            }
            if (n == 0)
                break;
            if (!writeAll(writeFd_, chunk, size_t(n), offset))
                code = zipCodeForWriteErrno(errno);
            offset += n;
        }
        ::close(source);
        if (!firstTemp.isEmpty())
            ::unlink(encoded(firstTemp).constData());
        if (code == ZipCode::Success) {
            keepOwnerAndMode();
            code = moveIntoPlace(); // named beside the archive, where it was made
        }
        tempFolder_ = tempFolder;
    }
    if (code != ZipCode::Success) {
        dropTemp();
        return code;
    }
    ::close(writeFd_);
    writeFd_ = -1;
    tempPath_.clear();
    cleanStale(QFileInfo(path_).absolutePath());
    if (tempFolder_ != QFileInfo(path_).absolutePath())
        cleanStale(tempFolder_);
    return ZipCode::Success;
}

void ZipArchiveFile::cleanStale(const QString &folder) const
{
    // Any archive's left-behind file: ".NAME.RANDOM.twtmp".
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({u".*"_s + tempSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    const qsizetype tail = randomLength + tempSuffix.size();
    for (const QString &name : names) {
        if (name.size() < 3 + tail || name.at(name.size() - tail - 1) != u'.')
            continue;
        const QByteArray path = encoded(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat st;
        // Only our own files, and only those no living run holds locked.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

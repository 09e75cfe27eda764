#include "engine/ZipWriter.h"

#include "engine/ArchiveLock.h"
#include "engine/EntryPattern.h"
#include "engine/ResultCodes.h"
#include "engine/ZipAesCrc.h"
#include "engine/ZipArchiveFile.h"
#include "engine/ZipControl.h"
#include "engine/ZipDeflate.h"
#include "engine/ZipRawDelete.h"
#include "engine/ZipSelection.h"
#include "engine/ZipSplitSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Questions the control asks its host (event 10).
QString unreadableQuestion(const QString &path)
{
    return QStringLiteral("Cannot read %1. Leave it out and go on?").arg(path);
}

QString preambleQuestion(const QString &path, std::uint64_t bytes)
{
    const bool program = path.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive);
    return QStringLiteral("The %1 %2 has a preamble of %3 bytes before its first entry. "
                          "Change the archive and keep the preamble in front of it?")
        .arg(program ? QStringLiteral("EXE file") : QStringLiteral("file"), path)
        .arg(bytes);
}

constexpr qsizetype maxCommentBytes = 0xffff;

// Data in front of the entries is kept, but only when the host agrees to change such a file.
int confirmPreamble(const ZipArchiveFile &file, ZipSink &sink)
{
    if (file.preamble() == 0)
        return ZipCode::Success;
    return sink.ask(Zip::QuestionKind::Preamble, file.archivePath(),
                    preambleQuestion(file.archivePath(), file.preamble())) == 1
               ? ZipCode::Success
               : ZipCode::NotCompleted;
}

// An existing archive that a delete or a repair may rewrite: there, writable, its preamble agreed.
int confirmChangeable(const ZipArchiveFile &file, ZipSink &sink)
{
    if (!file.exists())
        return ZipCode::MissingArchive;
    if (file.readOnly())
        return ZipCode::CreateFailed;
    return confirmPreamble(file, sink);
}

struct Discard
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipPtr = std::unique_ptr<zip_t, Discard>;

bool plainAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Opens the archive through `file`. On failure returns a code and a null pointer.
ZipPtr openArchive(ZipArchiveFile &file, int flags, int &code)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = file.source(&error);
    zip_t *archive = source ? zip_open_from_source(source, flags, &error) : nullptr;
    if (!archive) {
        if (source)
            zip_source_free(source);
        code = file.failureCode() ? file.failureCode()
                                  : zipCodeForLibzipError(zip_error_code_zip(&error));
        if (code == ZipCode::FileNotFound)
            code = ZipCode::MissingArchive;
    }
    zip_error_fini(&error);
    return ZipPtr(archive);
}

void watch(zip_t *archive, ZipSink &sink)
{
    zip_register_progress_callback_with_state(
        archive, 0.01,
        [](zip_t *, double done, void *self) {
            static_cast<ZipSink *>(self)->progress(int(done * 100));
        },
        nullptr, &sink);
    zip_register_cancel_callback_with_state(
        archive,
        [](zip_t *, void *self) { return static_cast<ZipSink *>(self)->cancelled() ? 1 : 0; },
        nullptr, &sink);
}

// zip_close() and, when it wrote a new archive, moving it into place (or cutting it into a
// set of volumes of `splitSize` bytes; 0 keeps it whole). Consumes `archive`.
int closeArchive(ZipPtr &archive, ZipArchiveFile &file, const QByteArray &commentIfEmpty,
                 std::uint64_t splitSize, ZipSink &sink, bool clearAesCrcs = false)
{
    if (zip_close(archive.get()) != 0) {
        const int code =
            file.failureCode()
                ? file.failureCode()
                : zipCodeForLibzipError(zip_error_code_zip(zip_get_error(archive.get())));
        archive.reset();
        return code;
    }
    (void)archive.release(); // zip_close() freed it
    if (file.removeRequested())
        return file.writeEmpty(commentIfEmpty);
    if (!file.written())
        return ZipCode::Success;
    if (clearAesCrcs) {
        if (const int code = clearAe2Crcs(file.writtenPath()))
            return code;
    }
    if (splitSize > 0)
        return writeSplitSet(file.writtenPath(), file.archivePath(), splitSize, sink);
    return file.finish();
}

bool splitRequested(const ZipJob &job)
{
    return job.multiVolume & 0x8000;
}

// The volume size of the split set the job asks for, or 0 for one archive.
std::uint64_t splitSize(const ZipJob &job)
{
    if (!splitRequested(job))
        return 0;
    return job.volumeSize > 0 ? std::uint64_t(job.volumeSize) : diskVolumeSize;
}

struct Candidate
{
    ZipSelection::File file;
    struct stat info;
    zip_int64_t index = -1; // the entry it replaces, or where it goes
};

bool newerThanEntry(zip_t *archive, zip_int64_t index, const struct stat &info)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_MTIME))
        return true;
    // Entry times are kept to two seconds.
    return info.st_mtime > st.mtime + 1;
}

// The archive's entries as the short names must see them: each stored name and the long
// name it was shortened from, where it records one.
QList<ZipSelection::StoredEntry> storedEntries(zip_t *archive)
{
    QList<ZipSelection::StoredEntry> out;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name)
            continue;
        zip_uint16_t length = 0;
        const zip_uint8_t *data = zip_file_extra_field_get_by_id(
            archive, zip_uint64_t(i), ZipSelection::shortNameField, 0, &length, ZIP_FL_CENTRAL);
        out.append({QByteArray(name), data
                                          ? QByteArray(reinterpret_cast<const char *>(data), length)
                                          : QByteArray()});
    }
    return out;
}

void giveShortNames(zip_t *archive, std::vector<Candidate> &candidates)
{
    QList<ZipSelection::File> files;
    files.reserve(qsizetype(candidates.size()));
    for (const Candidate &c : candidates)
        files.append(c.file);
    ZipSelection::shortenNames(files, storedEntries(archive));
    for (std::size_t i = 0; i < candidates.size(); ++i)
        candidates[i].file = files[qsizetype(i)];
}

bool recordLongName(zip_t *archive, zip_uint64_t entry, const QByteArray &longName)
{
    const zip_flags_t both = ZIP_FL_CENTRAL | ZIP_FL_LOCAL;
    zip_file_extra_field_delete_by_id(archive, entry, ZipSelection::shortNameField,
                                      ZIP_EXTRA_FIELD_ALL, both);
    const QByteArray kept = longName.left(0xffff - 4);
    return zip_file_extra_field_set(archive, entry, ZipSelection::shortNameField,
                                    ZIP_EXTRA_FIELD_NEW,
                                    reinterpret_cast<const zip_uint8_t *>(kept.constData()),
                                    zip_uint16_t(kept.size()), both) == 0;
}

int addFiles(const ZipJob &job, ZipSink &sink)
{
    const std::optional<QByteArray> comment = job.setComment && job.action != Zip::Delete
                                                  ? std::optional(job.comment.toUtf8())
                                                  : std::nullopt;
    if (comment && comment->size() > maxCommentBytes)
        return ZipCode::BadComment;

    ZipArchiveFile file(job.archivePath, job.useTempFolder ? job.tempFolder : QString());
    if (job.action == Zip::Freshen && !file.exists())
        return ZipCode::MissingArchive;
    if (file.readOnly())
        return ZipCode::CreateFailed;
    if (const int code = confirmPreamble(file, sink))
        return code;
    if (splitRequested(job) && file.preamble() > 0)
        return ZipCode::InvalidMultiVolume; // a set of volumes has no room for a program

    ZipSelection::Options options;
    options.folderContent = job.folderContent && !job.selectFiles;
    options.recurse = job.recurse;
    options.noFolderNames = job.noFolderNames;
    // 8.3 names are given once the archive is open: they must not take its entries' names.
    options.shortNames = false;
    // Freshening only looks at what the archive holds; a name with no file is nothing to do.
    options.ignoreMissing = job.action == Zip::Freshen;
    const ZipSelection::Result selection =
        ZipSelection::expand(ZipSelection::parseItemList(job.itemList), options);
    if (selection.code != 0) {
        sink.failedOn(selection.failedItem, selection.code == ZipCode::FileNotFound ? ENOENT : 0);
        return selection.code;
    }

    for (const QString &folder : selection.unreadable) {
        if (sink.ask(Zip::QuestionKind::Unreadable, folder, unreadableQuestion(folder)) != 1) {
            sink.failedOn(folder, EACCES);
            return ZipCode::FileNotFound;
        }
    }
    std::vector<Candidate> candidates;
    for (const ZipSelection::File &found : selection.files) {
        Candidate c{found, {}, -1};
        const QByteArray &path = found.diskBytes;
        // Non-blocking, so a pipe put in place of a listed file cannot stall the run.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 || ::fstat(fd, &c.info) != 0 || !S_ISREG(c.info.st_mode)) {
            const int err = fd < 0 ? errno : (S_ISDIR(c.info.st_mode) ? EISDIR : 0);
            if (fd >= 0)
                ::close(fd);
            if (sink.ask(Zip::QuestionKind::Unreadable, found.diskPath,
                         unreadableQuestion(found.diskPath)) != 1) {
                sink.failedOn(found.diskPath, err);
                return ZipCode::FileNotFound;
            }
            continue;
        }
        ::close(fd);
        // Never the archive into itself, nor our own temporary file.
        if (file.isOwnFile(c.info.st_dev, c.info.st_ino))
            continue;
        candidates.push_back(std::move(c));
    }

    int code = ZipCode::Success;
    ZipPtr archive = openArchive(file, ZIP_CREATE, code);
    if (!archive)
        return code;

    std::vector<Candidate> chosen;
    zip_int64_t nextIndex = zip_get_num_entries(archive.get(), 0);
    if (job.shortNames)
        giveShortNames(archive.get(), candidates);
    // libzip looks names up in their decoded form only: one that is not UTF-8 (stored as its
    // bytes) is found by its stored bytes here.
    QHash<QByteArray, zip_int64_t> rawNames;
    if (std::any_of(candidates.cbegin(), candidates.cend(),
                    [](const Candidate &c) { return c.file.rawName; })) {
        for (zip_int64_t i = nextIndex - 1; i >= 0; --i) {
            if (const char *raw = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW))
                rawNames.insert(QByteArray(raw), i); // the first of twins wins, as in libzip
        }
    }
    for (Candidate &c : candidates) {
        c.index = c.file.rawName ? rawNames.value(c.file.entryBytes, -1)
                                 : zip_name_locate(archive.get(), c.file.entryBytes.constData(), 0);
        if (c.index < 0 && job.action == Zip::Freshen)
            continue;
        if (c.index >= 0 && job.action != Zip::Add &&
            !newerThanEntry(archive.get(), c.index, c.info))
            continue;
        if (c.index < 0)
            c.index = nextIndex++;
        chosen.push_back(std::move(c));
    }
    if (chosen.empty() && !comment)
        return ZipCode::NothingToDo;

    // libzip writes entries in index order; the compressors must run in the same order.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Candidate &a, const Candidate &b) { return a.index < b.index; });
    const auto deflated = [&](const Candidate &c) { return job.level > 0 && c.info.st_size > 0; };
    std::vector<ZipDeflate::Input> inputs;
    QStringList deflatedNames;
    for (const Candidate &c : chosen) {
        if (deflated(c)) {
            inputs.push_back({c.file.diskBytes, std::uint64_t(c.info.st_size), c.info.st_mtime});
            deflatedNames.append(c.file.entryName);
        }
    }
    ZipDeflate deflate(std::move(inputs), job.level, job.workers,
                       [&sink] { return sink.cancelled(); });
    // libzip reads the entries one after another, so a new input is the entry now written.
    deflate.onItemProgress = [&sink, &deflatedNames, named = qsizetype(-1)](std::size_t file,
                                                                            int percent) mutable {
        if (qsizetype(file) != named && qsizetype(file) < deflatedNames.size()) {
            named = qsizetype(file);
            sink.entryStarted(deflatedNames[named]);
        }
        sink.itemProgress(percent);
    };

    const bool aes = job.encryptMethod == Zip::Aes256Encryption;
    const zip_uint16_t encryption = aes ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
    std::size_t deflateIndex = 0;
    for (const Candidate &c : chosen) {
        zip_error_t error;
        zip_error_init(&error);
        const QByteArray &path = c.file.diskBytes;
        zip_source_t *source = deflated(c)
                                   ? deflate.source(deflateIndex++, &error)
                                   : zip_source_file_create(path.constData(), 0, -1, &error);
        zip_error_fini(&error);
        if (!source)
            return ZipCode::OutOfMemory;
        const QByteArray &name = c.file.entryBytes;
        zip_int64_t index = c.index;
        if (index < zip_get_num_entries(archive.get(), 0)) {
            if (zip_file_replace(archive.get(), zip_uint64_t(index), source, 0) != 0)
                index = -1;
        } else {
            // Guessing stores bytes that are not UTF-8 as they are, without the flag.
            const zip_flags_t encoding = plainAscii(c.file.entryName) || c.file.rawName
                                             ? ZIP_FL_ENC_GUESS
                                             : ZIP_FL_ENC_UTF_8;
            index = zip_file_add(archive.get(), name.constData(), source, encoding);
        }
        if (index < 0) {
            zip_source_free(source);
            return ZipCode::InternalError;
        }
        const auto entry = zip_uint64_t(index);
        zip_set_file_compression(archive.get(), entry, deflated(c) ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0);
        zip_file_set_external_attributes(archive.get(), entry, 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(c.info.st_mode & 0xffff) << 16);
        if (!c.file.longName.isEmpty() && !recordLongName(archive.get(), entry, c.file.longName))
            return ZipCode::InternalError;
        if (job.encrypt && zip_file_set_encryption(archive.get(), entry, encryption,
                                                   job.password.constData()) != 0)
            return ZipCode::InvalidParameters;
    }
    if (comment && zip_set_archive_comment(archive.get(), comment->constData(),
                                           zip_uint16_t(comment->size())) != 0)
        return ZipCode::BadComment;

    watch(archive.get(), sink);
    deflate.start();
    code = closeArchive(archive, file, comment.value_or(QByteArray()), splitSize(job), sink,
                        job.encrypt && aes);
    if (code != ZipCode::Success || !job.deleteSources)
        return code;

    // The new archive is in place: now, and only now, the files that went in may go.
    for (const Candidate &c : chosen) {
        const QByteArray &path = c.file.diskBytes;
        struct stat now;
        if (::lstat(path.constData(), &now) == 0 && now.st_dev == c.info.st_dev &&
            now.st_ino == c.info.st_ino)
            ::unlink(path.constData());
    }
    return ZipCode::Success;
}

// Which entries a delete takes: a chooser is asked once for each entry, in the archive's
// order. Each call of the factory makes a fresh one, for each pass over the entries.
using Chooser = std::function<bool(const QString &)>;

// Names and patterns of the item list: a plain name takes every entry of that name, a pattern
// every entry it matches.
std::function<Chooser()> itemListChooser(const QString &itemList)
{
    const QStringList items = ZipSelection::parseItemList(itemList);
    if (items.isEmpty())
        return {};
    QSet<QString> plain;
    QStringList patterns;
    for (const QString &item : items) {
        if (ZipSelection::hasWildcards(item))
            patterns.append(item);
        else
            plain.insert(item);
    }
    return [plain, patterns]() -> Chooser {
        return [plain, patterns](const QString &name) {
            return plain.contains(name) ||
                   std::any_of(patterns.cbegin(), patterns.cend(),
                               [&](const QString &pattern) { return entryMatches(pattern, name); });
        };
    };
}

// Exactly the entries named, each by its name and its place among the entries of that name.
std::function<Chooser()> exactChooser(const Zip::EntryNames &names)
{
    QHash<QString, QSet<int>> wanted;
    for (const Zip::EntryName &entry : names)
        wanted[entry.name].insert(entry.twin);
    return [wanted]() -> Chooser {
        return [wanted, seen = QHash<QString, int>()](const QString &name) mutable {
            const int twin = seen[name]++;
            const auto it = wanted.constFind(name);
            return it != wanted.cend() && it->contains(twin);
        };
    };
}

int deleteEntries(const ZipJob &job, ZipSink &sink)
{
    ZipArchiveFile file(job.archivePath, job.useTempFolder ? job.tempFolder : QString());
    if (const int code = confirmChangeable(file, sink))
        return code;
    const std::function<Chooser()> chooser =
        job.exactEntries.isEmpty() ? itemListChooser(job.itemList) : exactChooser(job.exactEntries);
    if (!chooser)
        return ZipCode::NothingToDo;
    if (const int raw = deleteEntriesRaw(file, chooser(), sink); raw != rawDeleteNotHandled)
        return raw;

    int code = ZipCode::Success;
    ZipPtr archive = openArchive(file, 0, code);
    if (!archive)
        return code;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    int deleted = 0;
    const Chooser chosen = chooser();
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive.get(), zip_uint64_t(i), 0);
        if (!raw)
            continue;
        if (chosen(QString::fromUtf8(raw)) && zip_delete(archive.get(), zip_uint64_t(i)) == 0)
            ++deleted;
    }
    if (deleted == 0)
        return ZipCode::NothingToDo;

    int length = 0;
    const char *comment = zip_get_archive_comment(archive.get(), &length, ZIP_FL_ENC_RAW);
    const QByteArray keptComment(comment ? comment : "", comment ? length : 0);
    watch(archive.get(), sink);
    return closeArchive(archive, file, keptComment, 0, sink);
}

} // namespace

namespace {

int dispatch(const ZipJob &job, ZipSink &sink, RepairOutcome &repair)
{
    if (job.archivePath.isEmpty())
        return ZipCode::MissingArchive;
    if (job.level < 0 || job.level > 10)
        return ZipCode::InvalidParameters;
    if (job.encrypt && job.password.isEmpty())
        return ZipCode::InvalidParameters;
    if (job.encryptMethod != Zip::TraditionalEncryption &&
        job.encryptMethod != Zip::Aes256Encryption)
        return ZipCode::InvalidParameters;
    if (job.volumeSize != 0 &&
        (job.volumeSize < qint64(minVolumeSize) || std::uint64_t(job.volumeSize) > maxVolumeSize))
        return ZipCode::InvalidParameters;
    if (job.useTempFolder && !QFileInfo(job.tempFolder).isDir())
        return ZipCode::TempFileFailure;
    // Every action but the check writes: it holds the archive from its first read to the
    // moment the new archive is in place, so a second writer waits instead of losing ours.
    ArchiveLock lock;
    if (!(job.action == Zip::Add && job.repairFirst && !job.repairSecond)) {
        bool waited = false;
        const int code = lock.acquire(
            job.archivePath, [&sink] { return sink.cancelled(); },
            [&] {
                waited = true;
                sink.entryStarted(ArchiveLock::waitingText(job.archivePath));
            });
        if (waited)
            sink.entryStarted(QString()); // the wait is over: the status line clears
        if (code != ZipCode::Success)
            return code;
    }
    switch (job.action) {
    case Zip::Delete:
        return deleteEntries(job, sink);
    case Zip::Add:
        if (job.repairSecond)
            return recoverArchive(job, sink, repair);
        if (job.repairFirst)
            return checkArchive(job, sink, repair);
        return addFiles(job, sink);
    case Zip::Freshen:
    case Zip::Update:
        return addFiles(job, sink);
    default:
        return ZipCode::InvalidParameters;
    }
}

} // namespace

int runZipJob(const ZipJob &job, ZipSink &sink, RepairOutcome *repair)
{
    RepairOutcome unused;
    const int code = dispatch(job, sink, repair ? *repair : unused);
    if (code == ZipCode::Success)
        sink.progress(100); // libzip's own reports may stop short of it
    return code;
}

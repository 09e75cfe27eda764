#include "engine/UnzipControl.h"

#include "engine/CentralDirectory.h"
#include "engine/EntryPattern.h"
#include "engine/EntryReader.h"
#include "engine/EntryTable.h"
#include "engine/Extractor.h"
#include "engine/FreeSpace.h"
#include "engine/ListingText.h"
#include "engine/NameCodePage.h"
#include "engine/RegularFile.h"
#include "engine/ResultCodes.h"
#include "engine/SecretHold.h"
#include "engine/SizeArithmetic.h"
#include "engine/SplitVolumes.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Properties that only the host's reset stores (5, 8, 10, 11, 14, 15, 18, 19, 22, 23, 35, 42,
// 45, 46, 47, 49, 50) are accepted, kept and read back; nothing in the engine depends on them.
// 29, 30 and 33 are filled per entry like 26 to 32 (CRC, entry number, encrypted).

using namespace Unzip;

namespace {

enum class Kind { Text, Flag, Number };

Kind kindOf(int number)
{
    switch (number) {
    case ArchivePath:
    case EntrySpec:
    case Destination:
    case Comment:
    case DecryptCode:
    case DateTime:
    case StoredName:
    case Prop42:
        return Kind::Text;
    case Prop5:
    case AllSelected:
    case CurrentOnly:
    case Prop8:
    case UpdateOnly:
    case Prop10:
    case Prop11:
    case TestMode:
    case DropFolders:
    case Prop14:
    case Prop15:
    case Prop18:
    case Prop19:
    case UseDecryptCode:
    case Prop22:
    case Prop35:
        return Kind::Flag;
    default:
        return Kind::Number;
    }
}

QVariant coerceValue(int number, const QVariant &value)
{
    // The listing stores several values per entry: skip the conversion when the type fits.
    switch (kindOf(number)) {
    case Kind::Text:
        return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    case Kind::Flag:
        return value.typeId() == QMetaType::Bool ? value : QVariant(value.toBool());
    case Kind::Number:
        return value.typeId() == QMetaType::LongLong ? value : QVariant(value.toLongLong());
    }
    return value;
}

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// What an archive that libzip refused to open means to the host.
int zipOpenFailureCode(int zipError, const QString &path)
{
    return zipError == ZIP_ER_NOZIP ? unzipCodeForNotAnArchive(path)
                                    : unzipCodeForZipOpenError(zipError);
}

int directoryErrorCode(int error, const QString &path)
{
    return error == CentralDirectoryError::NotAnArchive ? unzipCodeForNotAnArchive(path)
                                                        : unzipCodeForDirectoryError(error);
}

// Reads the directory without libzip: a listing needs no more, and libzip's open of a large
// directory costs several times as much (a time conversion and a hash insert per entry).
int readDirectory(const QString &path, std::shared_ptr<const CentralDirectory> &directory)
{
    directory.reset();
    int code = UnzipCode::Success;
    const auto volumes = VolumeSet::open(path, &code);
    if (!volumes)
        return code;
    int error = CentralDirectoryError::ReadFailed;
    if (auto read = readCentralDirectory(*volumes, &error))
        directory = std::make_shared<const CentralDirectory>(std::move(*read));
    return directory ? UnzipCode::Success : directoryErrorCode(error, path);
}

// The same read into the listing's table only, with the archive comment.
int readTable(const QString &path, std::shared_ptr<const EntryTable> &table, QByteArray &comment)
{
    table.reset();
    int code = UnzipCode::Success;
    const auto volumes = VolumeSet::open(path, &code);
    if (!volumes)
        return code;
    int error = CentralDirectoryError::ReadFailed;
    CentralDirectory summary;
    table = EntryTable::read(*volumes, &summary, &error);
    comment = summary.comment;
    return table ? UnzipCode::Success : directoryErrorCode(error, path);
}

// Why an archive could not be opened or read, as the system or libzip tells it; empty when
// libzip reads the archive itself (the result code then says it all).
QString openFailureReason(const QString &path)
{
    const OpenedFile file = openRegularFile(path);
    if (file.fd < 0)
        return QString::fromLocal8Bit(std::strerror(file.error));
    ::close(file.fd);
    int error = 0;
    zip_t *opened = openZipRegular(path, &error);
    if (opened) {
        zip_discard(opened);
        return {};
    }
    zip_error_t described;
    zip_error_init_with_code(&described, error);
    const QString reason = QString::fromLocal8Bit(zip_error_strerror(&described));
    zip_error_fini(&described);
    return reason;
}

} // namespace

struct UnzipControl::State
{
    explicit State(UnzipControl &control)
        : control(control), runner(control.runner()), cancel(control.cancelFlag()),
          failure(control.failure())
    {
    }

    UnzipControl &control;
    ActionRunner &runner;
    const std::atomic<bool> &cancel;
    FailureDetail &failure; // of the last action

    // Action 1 reads the entries into the table only, all that a listing and action 2 need;
    // the whole directory (a large archive's weighs several times its table) is read when
    // something needs every field of an entry, and shared with extraction runs.
    std::shared_ptr<const CentralDirectory> directory;
    std::shared_ptr<const EntryTable> table;
    bool isOpen = false; // action 1 read the archive of property 1
    qint64 entries = 0;
    QByteArray rawComment;
    ZipHandle zip;            // opened when listing needs what only libzip reads
    bool archiveStale = true; // property 1 stored since the archive was opened
    qint64 cursor = -1;
    QString comment;

    qint64 number(Property p) const { return control.at(p).toLongLong(); }
    bool flag(Property p) const { return control.at(p).toBool(); }
    QString text(Property p) const { return control.at(p).toString(); }
    void put(Property p, const QVariant &value) { control.put(p, value); }
    qint64 entryCount() const { return isOpen ? entries : 0; }

    int open();
    int ensureOpen();
    int ensureDirectory();
    void noteOpenFailure(const QString &path, int code);
    void makeTable();
    int openZip(const QString &path);
    int realMethod(qint64 index);
    void fillEntry(qint64 index);
    void clearEntry();
    int count();
    int nextEntry();
    int loadComment();
    int lookUp();
    int extract(UnzipControl *q);
    bool enoughSpaceOrAgreed(UnzipControl *q, const ExtractJob &job);
};

int UnzipControl::State::open()
{
    zip.reset();
    table.reset();
    directory.reset();
    archiveStale = false;
    cursor = -1;
    comment.clear();
    const QString path = text(ArchivePath);
    int code = UnzipCode::Success;
    // A large directory takes a moment: keep the host's windows alive meanwhile.
    runner.run([&] { code = readTable(path, table, rawComment); });
    isOpen = table != nullptr;
    entries = isOpen ? table->size() : 0;
    noteOpenFailure(path, code);
    return code;
}

void UnzipControl::State::noteOpenFailure(const QString &path, int code)
{
    // A file cut short is all the reason there is; libzip would call it no archive at all.
    if (isArchiveOpenFailure(code)) {
        if (isNonRegularFile(path))
            failure = {path, {}, -1, true};
        else
            failure = {path,
                       code == UnzipCode::UnexpectedEnd ? QString() : openFailureReason(path)};
    }
}

int UnzipControl::State::ensureOpen()
{
    if (isOpen && !archiveStale)
        return UnzipCode::Success;
    return open();
}

// The whole directory, which action 1 does not read; the archive is open (ensureOpen). Should
// the file have changed since action 1, the entries are those it holds now, and a table of the
// old ones is not handed out again.
int UnzipControl::State::ensureDirectory()
{
    if (directory)
        return UnzipCode::Success;
    const QString path = text(ArchivePath);
    int code = UnzipCode::Success;
    runner.run([&] { code = readDirectory(path, directory); });
    if (!directory) {
        noteOpenFailure(path, code);
        return code;
    }
    if (qint64(directory->entries.size()) != entries) {
        entries = qint64(directory->entries.size());
        table.reset();
        zip.reset();
    }
    return UnzipCode::Success;
}

void UnzipControl::State::makeTable()
{
    if (table && table->codePage() == NameCodePage::current())
        return;
    // Property 1 changed under a running action: until it ends, the open archive serves.
    if (archiveStale) {
        if (!table && directory)
            table = EntryTable::make(*directory);
        return;
    }
    const QString path = text(ArchivePath);
    QByteArray comment;
    std::shared_ptr<const EntryTable> read;
    runner.run([&] { readTable(path, read, comment); });
    if (!read)
        return;
    table = std::move(read);
    if (table->size() != entries) { // the file changed since action 1
        entries = table->size();
        rawComment = comment;
        if (!runner.isRunning()) {
            directory.reset();
            zip.reset();
        }
    }
}

// Touches no property, so a worker may run it.
int UnzipControl::State::openZip(const QString &path)
{
    if (zip)
        return UnzipCode::Success;
    int error = 0;
    zip_t *opened = openZipRegular(path, &error);
    if (!opened)
        return zipOpenFailureCode(error, path);
    zip.reset(opened);
    // Both readers must agree on the entries, or indices would name different entries.
    if (zip_get_num_entries(opened, 0) != entryCount())
        return UnzipCode::StructureInvalid;
    return UnzipCode::Success;
}

// WinZip AES entries store 99 as their method; the real one is in an extra field libzip reads.
int UnzipControl::State::realMethod(qint64 index)
{
    const CdEntry &entry = directory->entries[size_t(index)];
    const int stored = entry.method;
    if (stored != ZipMethod::WinZipAes)
        return stored;
    // libzip opens no split set: there the field as this reader found it serves.
    if (directory->volumes > 1)
        return entry.aesStrength ? int(entry.aesMethod) : stored;
    if (openZip(text(ArchivePath)) != UnzipCode::Success)
        return stored;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), zip_uint64_t(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_COMP_METHOD))
        return stored;
    return int(st.comp_method);
}

void UnzipControl::State::clearEntry()
{
    put(UncompressedSize, 0);
    put(CompressedSize, 0);
    put(Method, 0);
    put(DateTime, QString());
    put(StoredName, QString());
    put(EntryCrc, 0);
    put(Encrypted, 0);
}

void UnzipControl::State::fillEntry(qint64 index)
{
    if (table && table->codePage() == NameCodePage::current() && index < table->size()) {
        put(UncompressedSize, table->uncompressedSize(index));
        put(CompressedSize, table->compressedSize(index));
        put(Method, qint64(table->method(index)));
        put(DateTime, table->dateTimeText(index));
        put(StoredName, table->storedName(index).toString());
        put(EntryCrc, qint64(table->crc(index)));
        put(Encrypted, qint64(table->encrypted(index) ? 1 : 0));
        put(EntryNumber, index);
        return;
    }
    if (ensureDirectory() != UnzipCode::Success || index >= qint64(directory->entries.size())) {
        clearEntry();
        return;
    }
    const CdEntry &entry = directory->entries[size_t(index)];
    // Sizes of 2^63 and over would read as negative numbers.
    put(UncompressedSize, qint64(clampedSize(entry.uncompressedSize)));
    put(CompressedSize, qint64(clampedSize(entry.compressedSize)));
    put(Method, qint64(realMethod(index)));
    put(DateTime, dosDateTimeText(entry.dosDate, entry.dosTime));
    put(StoredName, storedNameText(entry));
    put(EntryCrc, qint64(entry.crc));
    put(Encrypted, qint64(entry.encrypted() ? 1 : 0));
    put(EntryNumber, index);
}

int UnzipControl::State::count()
{
    const int code = open();
    put(EntryCount, entryCount());
    put(EntryNumber, -1);
    return code;
}

int UnzipControl::State::nextEntry()
{
    if (const int code = ensureOpen())
        return code;
    if (cursor + 1 >= entryCount()) {
        cursor = entryCount();
        clearEntry();
        put(EntryNumber, -1);
        return UnzipCode::IndexOutOfBounds;
    }
    fillEntry(++cursor);
    return UnzipCode::Success;
}

int UnzipControl::State::loadComment()
{
    if (const int code = ensureOpen())
        return code;
    comment = commentText(rawComment);
    return UnzipCode::Success;
}

int UnzipControl::State::lookUp()
{
    if (const int code = ensureOpen())
        return code;
    const qint64 index = number(EntryIndex);
    if (index < 0 || index >= entryCount()) {
        put(FoundIndex, -1);
        clearEntry();
        return UnzipCode::IndexOutOfBounds;
    }
    fillEntry(index);
    put(FoundIndex, index);
    return UnzipCode::Success;
}

namespace {

// Carries the run's reports to the control's thread. Workers call it concurrently.
class ControlSink : public ExtractSink
{
public:
    ControlSink(ActionRunner &runner, const std::atomic<bool> &cancel,
                std::function<void(int)> overall, std::function<void(int)> item,
                std::function<int(const QString &, const FileFacts &, const FileFacts &)> ask,
                std::function<void(const QString &, int)> refused,
                std::function<void(const QString &)> entry,
                std::function<PasswordAnswer(const QString &)> password)
        : runner_(runner), cancel_(cancel), overall_(std::move(overall)), item_(std::move(item)),
          ask_(std::move(ask)), refused_(std::move(refused)), entry_(std::move(entry)),
          password_(std::move(password))
    {
    }

    void overallProgress(int percent) override
    {
        std::lock_guard lock(mutex_);
        // Workers finish out of order; the bar only moves forward.
        if (percent <= lastOverall_)
            return;
        lastOverall_ = percent;
        runner_.post([this, percent] { overall_(percent); });
    }

    void itemProgress(int percent) override
    {
        std::lock_guard lock(mutex_);
        runner_.post([this, percent] { item_(percent); });
    }

    bool confirmOverwrite(const QString &path, const FileFacts &existing,
                          const FileFacts &entry) override
    {
        int reply = 0;
        runner_.ask([&] { reply = ask_(path, existing, entry); });
        return reply == 1;
    }

    bool cancelRequested() const override { return cancel_.load(); }

    // One name waits at a time: a run of many small entries must not queue an event for each.
    // The event, when it comes, tells the latest.
    void entryStarted(const QString &name) override
    {
        {
            std::lock_guard lock(mutex_);
            latestEntry_ = name;
            if (entryPosted_)
                return;
            entryPosted_ = true;
        }
        // Posted outside the lock: without an event loop the function runs at once.
        runner_.post([this] {
            QString name;
            {
                std::lock_guard lock(mutex_);
                name = latestEntry_;
                entryPosted_ = false;
            }
            entry_(name);
        });
    }

    PasswordAnswer askPassword(const QString &name) override
    {
        PasswordAnswer answer;
        runner_.ask([&] { answer = password_(name); });
        return answer;
    }

    void entryRefused(const QString &path, int code) override
    {
        std::lock_guard lock(mutex_);
        runner_.post([this, path, code] { refused_(path, code); });
    }

private:
    ActionRunner &runner_;
    const std::atomic<bool> &cancel_;
    std::function<void(int)> overall_, item_;
    std::function<int(const QString &, const FileFacts &, const FileFacts &)> ask_;
    std::function<void(const QString &, int)> refused_;
    std::function<void(const QString &)> entry_;
    std::function<PasswordAnswer(const QString &)> password_;
    std::mutex mutex_;
    int lastOverall_ = -1;
    QString latestEntry_;
    bool entryPosted_ = false;
};

} // namespace

// What the run's entries declare against what the destination has free; when they need more,
// the host says whether to go on. A bomb whose sizes lie still stops at its declared size.
bool UnzipControl::State::enoughSpaceOrAgreed(UnzipControl *q, const ExtractJob &job)
{
    std::uint64_t needed = 0;
    for (const zip_uint64_t index : job.entries) {
        const CdEntry &entry = directory->entries[size_t(index)];
        if (!entry.isDirectory())
            needed = saturatingAdd(needed, entry.uncompressedSize);
    }
    const std::optional<std::uint64_t> available = freeSpace(job.destination);
    if (!available || needed <= *available)
        return true;
    Callback event;
    event.code = CallbackCode::NoSpace;
    event.arg5 = job.destination;
    event.neededBytes = clampedSize(needed);
    event.freeBytes = clampedSize(*available);
    emit q->callback(event);
    return event.reply == 1;
}

int UnzipControl::State::extract(UnzipControl *q)
{
    if (const int code = ensureOpen())
        return code;
    if (const int code = ensureDirectory())
        return code;

    ExtractJob job;
    job.archivePath = text(ArchivePath);
    const QString destination = text(Destination);
    job.destination = destination.isEmpty() ? QDir::currentPath() : destination;
    job.dropFolders = flag(DropFolders);
    job.updateOnly = flag(UpdateOnly);
    job.testMode = flag(TestMode);
    if (flag(UseDecryptCode))
        job.password = text(DecryptCode).toUtf8();
    job.workers = control.workers();
    job.directory = directory;
    job.archive = zip.get(); // when listing opened it; otherwise the run opens it if needed

    if (flag(CurrentOnly) && !flag(AllSelected)) {
        const qint64 index = number(EntryIndex);
        if (index < 0)
            return UnzipCode::NoFiles;
        if (index >= entryCount())
            return UnzipCode::IndexOutOfBounds;
        job.entries.push_back(zip_uint64_t(index));
    } else {
        const QString spec = text(EntrySpec);
        const bool all = specChoosesAll(spec);
        job.entries.reserve(size_t(entryCount()));
        std::vector<zip_uint64_t> exact;
        for (qint64 i = 0; i < entryCount(); ++i) {
            if (all) {
                job.entries.push_back(zip_uint64_t(i));
                continue;
            }
            const QString name = storedNameText(directory->entries[size_t(i)]);
            if (entryMatches(spec, name))
                job.entries.push_back(zip_uint64_t(i));
            if (specNamesExactly(spec, name))
                exact.push_back(zip_uint64_t(i));
        }
        // Letter case is ignored only where no entry has exactly the name asked for.
        if (!exact.empty())
            job.entries = std::move(exact);
        if (job.entries.empty())
            return UnzipCode::NoFiles;
    }

    if (!job.testMode && !enoughSpaceOrAgreed(q, job))
        return UnzipCode::Cancelled;

    ControlSink sink(
        runner, cancel, [q](int percent) { emit q->progress(0, percent, 0); },
        [q](int percent) { emit q->itemProgress(0, percent, 0); },
        [q](const QString &path, const FileFacts &existing, const FileFacts &entry) {
            Callback event;
            event.code = CallbackCode::Overwrite;
            event.arg5 = path;
            event.existingSize = existing.size;
            event.existingTime = existing.mtime;
            event.entrySize = entry.size;
            event.entryTime = entry.mtime;
            emit q->callback(event);
            return event.reply;
        },
        [q](const QString &path, int code) {
            Callback event;
            event.code = CallbackCode::Refused;
            event.arg2 = code;
            event.arg5 = path;
            emit q->callback(event);
        },
        [q](const QString &name) { emit q->entry(name); },
        [q](const QString &name) {
            Callback event;
            event.code = CallbackCode::Password;
            event.arg5 = name;
            emit q->callback(event);
            PasswordAnswer answer;
            if (event.reply == PasswordReply::Use) {
                answer.kind = PasswordAnswer::Use;
                answer.password = event.password.toUtf8();
                answer.forAll = event.forAll;
                SecretHold::wipe(event.password);
                SecretHold::set(static_cast<ArchiveControl *>(q), true); // until the run is over
            } else if (event.reply == PasswordReply::Skip) {
                answer.kind = PasswordAnswer::Skip;
            } else if (event.reply == PasswordReply::Cancel) {
                answer.kind = PasswordAnswer::Cancel;
            }
            return answer;
        });
    int result = UnzipCode::Success;
    runner.run([&] { result = runExtraction(job, sink, &failure); });
    if (job.password)
        SecretHold::wipe(*job.password);
    // The property's password, if any, is still held: the control answers for it.
    SecretHold::set(static_cast<ArchiveControl *>(q), !text(DecryptCode).isEmpty());
    if (isArchiveOpenFailure(result) && failure.isEmpty())
        failure = {job.archivePath, result == UnzipCode::UnexpectedEnd
                                        ? QString()
                                        : openFailureReason(job.archivePath)};
    return result;
}

UnzipControl::UnzipControl(QObject *parent)
    : ArchiveControl({Action, ResultCode, UnzipCode::Busy, WorkerCount::Kind::Extraction}, parent),
      d(std::make_unique<State>(*this))
{
    setSecretProperty(DecryptCode);
    clearProperties();
    put(EntryIndex, -1);
    put(EntryNumber, -1);
    put(FoundIndex, -1);
}

UnzipControl::~UnzipControl() = default;

QVariant UnzipControl::coerce(int number, const QVariant &value) const
{
    return coerceValue(number, value);
}

std::shared_ptr<const EntryTable> UnzipControl::entryTable() const
{
    if (!d->isOpen)
        return nullptr;
    d->makeTable();
    return d->table;
}

QVariant UnzipControl::get(Property property) const
{
    return value(property);
}

void UnzipControl::set(Property property, const QVariant &value)
{
    store(property, value);
}

void UnzipControl::stored(int number)
{
    if (number != ArchivePath)
        return;
    d->archiveStale = true;
    // The archive may be in use by a running action; it is closed at the next open.
    if (!runner().isRunning()) {
        d->zip.reset();
        d->directory.reset();
        d->table.reset();
        d->isOpen = false;
    }
}

ArchiveControl::Outcome UnzipControl::runAction(const QVariant &value)
{
    const qint64 code = value.toLongLong();
    int result = UnzipCode::Success;
    switch (code) {
    case NoAction:
        break;
    case Count:
        result = d->count();
        break;
    case NextEntry:
        result = d->nextEntry();
        break;
    case CommentPrepare:
        result = d->loadComment();
        break;
    case CommentRead:
        result = d->loadComment();
        if (result == UnzipCode::Success)
            put(Comment, d->comment);
        break;
    case LookUp:
        result = d->lookUp();
        break;
    case Extract:
        result = d->extract(this);
        break;
    default:
        // Unknown codes leave every property as it was, except the result.
        return {UnzipCode::CommandSyntax, false};
    }
    return {result};
}

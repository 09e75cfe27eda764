#include "engine/ZipControl.h"

#include "engine/RegularFile.h"
#include "engine/ResultCodes.h"
#include "engine/SecretHold.h"
#include "engine/ZipWriter.h"

#include <atomic>
#include <cstring>
#include <mutex>

// Properties outside the named ones are accepted, kept and read back; nothing depends on them.

using namespace Zip;

namespace {

enum class Kind { Text, Flag, Number, Large, Any };

Kind kindOf(int number)
{
    switch (number) {
    case ArchivePath:
    case ItemList:
    case TempFolder:
    case CommentText:
    case Password:
        return Kind::Text;
    case SelectFiles:
    case FolderContent:
    case Recurse:
    case UseTempFolder:
    case RepairFirst:
    case RepairSecond:
    case DeleteSources:
    case NoFolderNames:
    case SetComment:
    case Encrypt:
    case KeepDamaged:
        return Kind::Flag;
    case Level:
    case MultiVolume:
    case NameMode:
    case ResultCode:
    case Action:
    case EncryptMethod:
        return Kind::Number;
    case VolumeSize:
        return Kind::Large;
    default:
        return Kind::Any;
    }
}

QVariant coerceValue(int number, const QVariant &value)
{
    switch (kindOf(number)) {
    case Kind::Text:
        return value.toString();
    case Kind::Flag:
        return value.toBool();
    case Kind::Number:
        // 16-bit integers in the host's terms: the multiple-disk top bit reads as negative.
        return number == MultiVolume ? QVariant(int(qint16(value.toInt())))
                                     : QVariant(value.toInt());
    case Kind::Large:
        return value.toLongLong();
    case Kind::Any:
        return value;
    }
    return value;
}

constexpr int shortNamesMode = 96;

} // namespace

ZipJob ZipControl::job(int action) const
{
    const auto flag = [this](Property p) { return at(p).toBool(); };
    const auto text = [this](Property p) { return at(p).toString(); };
    const auto number = [this](Property p) { return at(p).toInt(); };
    ZipJob j;
    j.action = action;
    j.archivePath = text(ArchivePath);
    j.itemList = text(ItemList);
    j.exactEntries = at(ExactEntries).value<EntryNames>();
    j.selectFiles = flag(SelectFiles);
    j.folderContent = flag(FolderContent);
    j.recurse = flag(Recurse);
    j.noFolderNames = flag(NoFolderNames);
    j.level = number(Level);
    j.useTempFolder = flag(UseTempFolder);
    j.tempFolder = text(TempFolder);
    j.repairFirst = flag(RepairFirst);
    j.repairSecond = flag(RepairSecond);
    j.keepDamaged = flag(KeepDamaged);
    j.deleteSources = flag(DeleteSources);
    j.setComment = flag(SetComment);
    j.comment = text(CommentText);
    j.encrypt = flag(Encrypt);
    j.password = text(Password).toUtf8();
    j.encryptMethod = number(EncryptMethod);
    j.volumeSize = at(VolumeSize).toLongLong();
    j.multiVolume = number(MultiVolume);
    j.shortNames = number(NameMode) == shortNamesMode;
    j.workers = workers();
    return j;
}

namespace {

// Carries a job's reports to the control's thread, in order.
class ControlSink : public ZipSink
{
public:
    ControlSink(ZipControl *control, ActionRunner &runner, const std::atomic<bool> &cancel,
                FailureDetail &failure)
        : control_(control), runner_(runner), cancel_(cancel), failure_(failure)
    {
    }

    void failedOn(const QString &path, int err) override
    {
        std::lock_guard lock(mutex_);
        failure_ = {path, err ? QString::fromLocal8Bit(std::strerror(err)) : QString()};
    }

    void progress(int percent) override
    {
        std::lock_guard lock(mutex_);
        if (percent <= lastOverall_)
            return; // the bar only moves forward
        lastOverall_ = percent;
        ZipControl *control = control_;
        runner_.post([control, percent] { emit control->progress(0, percent, 0); });
    }

    void itemProgress(int percent) override
    {
        std::lock_guard lock(mutex_);
        ZipControl *control = control_;
        runner_.post([control, percent] { emit control->itemProgress(0, percent, 0); });
    }

    int ask(QuestionKind kind, const QString &path, const QString &message) override
    {
        int reply = 0;
        runner_.ask([&] {
            Question event;
            event.kind = kind;
            event.path = path;
            event.message = message;
            emit control_->question(event);
            reply = event.reply;
        });
        return reply;
    }

    bool cancelled() const override { return cancel_.load(); }

    void entryStarted(const QString &name) override
    {
        ZipControl *control = control_;
        runner_.post([control, name] { emit control->entry(name); });
    }

private:
    ZipControl *control_;
    ActionRunner &runner_;
    const std::atomic<bool> &cancel_;
    FailureDetail &failure_;
    std::mutex mutex_;
    int lastOverall_ = -1;
};

} // namespace

ZipControl::ZipControl(QObject *parent)
    : ArchiveControl({Action, ResultCode, ZipCode::Busy, WorkerCount::Kind::Compression}, parent)
{
    setSecretProperty(Password);
    clearProperties();
    put(Level, DefaultLevel);
    put(NameMode, 64);
}

ZipControl::~ZipControl() = default;

QVariant ZipControl::coerce(int number, const QVariant &value) const
{
    return coerceValue(number, value);
}

QVariant ZipControl::get(Property property) const
{
    return value(property);
}

void ZipControl::set(Property property, const QVariant &value)
{
    store(property, value);
}

ArchiveControl::Outcome ZipControl::runAction(const QVariant &value)
{
    const int code = value.toInt();
    int result = ZipCode::Success;
    switch (code) {
    case NoAction:
        break;
    case Freshen:
    case Delete:
    case Update:
    case Add: {
        ZipJob job = this->job(code);
        // A pipe or device named as the archive would hold the run; a folder is no archive.
        if (isNonRegularFile(job.archivePath)) {
            result = ZipCode::StructureInvalid;
            failure() = {job.archivePath, {}, -1, true};
            break;
        }
        ControlSink sink(this, runner(), cancelFlag(), failure());
        const bool repair = code == Add && (job.repairFirst || job.repairSecond);
        RepairOutcome outcome;
        runner().run([&] { result = runZipJob(job, sink, repair ? &outcome : nullptr); });
        SecretHold::wipe(job.password);
        if (repair)
            lastRepair_ = outcome;
        // Failures of the archive itself name it; a declined question or nothing to do are no
        // failure of a file.
        if (result != ZipCode::Success && failure().isEmpty() && !isZipFailureOfNoFile(result))
            failure() = {job.archivePath, QString()};
        // The repair flags serve one repair: left set, the next add would repair instead.
        if (code == Add) {
            put(RepairFirst, false);
            put(RepairSecond, false);
        }
        // The exact names serve one delete: left set, a later delete would take them again.
        if (code == Delete)
            put(ExactEntries, QVariant());
        break;
    }
    default:
        result = ZipCode::InvalidParameters;
        break;
    }
    return {result};
}

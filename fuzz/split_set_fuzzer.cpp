// Cuts the fuzz input into the volumes of a split set (name.z01, name.z02, ..., name.zip) and
// reads them the way the archive window does: the volume set on its own, then count, list and a
// test run through the unzip control. Input: one byte giving the number of volumes (1 to 4),
// then a 16-bit little-endian length for each volume but the last, then the bytes.
#include "FuzzBudget.h"
#include "FuzzSupport.h"

#include "engine/ResultCodes.h"
#include "engine/SplitVolumes.h"
#include "engine/UnzipControl.h"
#include "engine/ZipSplitSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QTemporaryDir *workDir = nullptr;

constexpr std::uint64_t maxTestedBytes = 16 * 1024 * 1024;
constexpr qint64 maxListed = 20000;
constexpr int maxVolumes = 4;

using Fuzz::check;

void writeFile(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile f(path);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write a volume");
    check(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
          "short write of a volume");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    workDir = Fuzz::workFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int volumes = data[0] % maxVolumes + 1;
    std::size_t at = 1;
    std::vector<std::size_t> lengths;
    for (int v = 0; v + 1 < volumes; ++v) {
        if (size - at < 2)
            return 0;
        lengths.push_back(std::size_t(data[at]) | std::size_t(data[at + 1]) << 8);
        at += 2;
    }
    const QString folder = workDir->filePath("set");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString archive = folder + "/input.zip";
    for (int v = 0; v < volumes; ++v) {
        const std::size_t length = v + 1 < volumes ? std::min(lengths[v], size - at) : size - at;
        writeFile(splitVolumeName(archive, v, volumes), data + at, length);
        at += length;
    }

    int code = 0;
    if (const auto set = VolumeSet::open(archive, &code)) {
        check(set->count() >= 1, "a set without volumes");
        std::uint64_t sum = 0;
        for (std::size_t v = 0; v < set->count(); ++v) {
            check(set->start(v) == sum, "volumes out of order");
            sum += set->length(v);
        }
        check(sum == set->size(), "volume lengths do not add up");
        char byte = 0;
        check(!set->read(&byte, 1, set->size()), "a read past the run");
    } else {
        check(code != UnzipCode::Success, "no set and no reason");
    }

    const QString dest = workDir->filePath("out");
    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    UnzipControl control;
    QObject::connect(&control, &UnzipControl::callback, &control,
                     [](Unzip::Callback &event) { event.reply = 0; });
    control.set(Unzip::ArchivePath, archive);
    control.set(Unzip::Action, Unzip::Count);
    if (control.get(Unzip::ResultCode).toInt() != UnzipCode::Success)
        return 0;
    const qint64 count = control.get(Unzip::EntryCount).toLongLong();
    check(count >= 0, "negative entry count");
    std::uint64_t work = 0;
    for (qint64 i = 0; i < count && i < maxListed; ++i) {
        control.set(Unzip::Action, Unzip::NextEntry);
        (void)control.get(Unzip::StoredName).toString();
        const qint64 packed = control.get(Unzip::CompressedSize).toLongLong();
        const qint64 unpacked = control.get(Unzip::UncompressedSize).toLongLong();
        check(packed >= 0 && unpacked >= 0, "a negative size");
        work = FuzzBudget::add(work, FuzzBudget::producible(control.get(Unzip::Method).toInt(),
                                                            std::uint64_t(unpacked),
                                                            std::uint64_t(packed)));
    }
    control.set(Unzip::Action, Unzip::CommentPrepare);
    control.set(Unzip::Action, Unzip::CommentRead);
    if (work > maxTestedBytes || count > maxListed)
        return 0;
    control.set(Unzip::EntrySpec, QStringLiteral("*.*"));
    control.set(Unzip::AllSelected, true);
    control.set(Unzip::CurrentOnly, false);
    control.set(Unzip::TestMode, true);
    control.set(Unzip::Destination, dest);
    control.set(Unzip::UseDecryptCode, size % 2 == 1);
    control.set(Unzip::DecryptCode, QStringLiteral("tarnwick"));
    control.set(Unzip::Action, Unzip::Extract);
    check(control.get(Unzip::ResultCode).isValid(), "no result code after a test");
    check(QDir(dest).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
          "test mode wrote into the destination");
    return 0;
}

// Opens the fuzz input as an archive through the unzip control, lists it the way the archive
// window does (count, then one next-entry per entry, then the comment) and tests it. A test run
// must never write into its destination.
#include "FuzzBudget.h"
#include "FuzzSupport.h"

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *workDir = nullptr;

// A test run inflates every entry; keep real bombs from turning into timeouts.
constexpr std::uint64_t maxTestedBytes = 16 * 1024 * 1024;
constexpr qint64 maxListed = 20000;

using Fuzz::check;

void runAction(UnzipControl &control, Unzip::ActionCode action)
{
    control.set(Unzip::Action, action);
    check(control.get(Unzip::ResultCode).isValid(), "no result code after an action");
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
    const QString archive = workDir->filePath("input.zip");
    const QString dest = workDir->filePath("out");
    {
        QFile f(archive);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        check(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
              "short write of the input");
    }
    QDir(dest).removeRecursively();
    QDir().mkpath(dest);

    UnzipControl control;
    QObject::connect(&control, &UnzipControl::callback, &control,
                     [](Unzip::Callback &event) { event.reply = 0; });

    control.set(Unzip::ArchivePath, archive);
    runAction(control, Unzip::Count);
    if (control.get(Unzip::ResultCode).toInt() != UnzipCode::Success)
        return 0;
    const qint64 count = control.get(Unzip::EntryCount).toLongLong();
    check(count >= 0, "negative entry count");

    std::uint64_t work = 0;
    for (qint64 i = 0; i < count && i < maxListed; ++i) {
        runAction(control, Unzip::NextEntry);
        (void)control.get(Unzip::StoredName).toString();
        (void)control.get(Unzip::DateTime).toString();
        const qint64 packed = control.get(Unzip::CompressedSize).toLongLong();
        const qint64 unpacked = control.get(Unzip::UncompressedSize).toLongLong();
        check(packed >= 0 && unpacked >= 0, "a negative size");
        work = FuzzBudget::add(work, FuzzBudget::producible(control.get(Unzip::Method).toInt(),
                                                            std::uint64_t(unpacked),
                                                            std::uint64_t(packed)));
    }
    runAction(control, Unzip::CommentPrepare);
    runAction(control, Unzip::CommentRead);
    (void)control.get(Unzip::Comment).toString();

    if (work > maxTestedBytes || count > maxListed)
        return 0;
    control.set(Unzip::EntrySpec, QStringLiteral("*.*"));
    control.set(Unzip::AllSelected, true);
    control.set(Unzip::CurrentOnly, false);
    control.set(Unzip::TestMode, true);
    control.set(Unzip::Destination, dest);
    // Odd-sized inputs go through the decrypt paths as well.
    control.set(Unzip::UseDecryptCode, size % 2 == 1);
    control.set(Unzip::DecryptCode, QStringLiteral("tarnwick"));
    runAction(control, Unzip::Extract);
    check(QDir(dest).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
          "test mode wrote into the destination");
    return 0;
}

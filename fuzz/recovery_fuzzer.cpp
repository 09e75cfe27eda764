// Feeds arbitrary bytes to the recovery's scan, as a damaged archive, and checks that every
// entry it keeps lies inside the file.
#include "FuzzSupport.h"
#include "engine/RecoveryScan.h"
#include "engine/RecoverySource.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Fuzz::check;

const QString &archivePath()
{
    static const QString path =
        QDir::tempPath() + QStringLiteral("/tw-fuzz-recovery-%1.zip").arg(::getpid());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QFile file(archivePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    RecoverySource source;
    if (source.open(archivePath()) != 0)
        return 0;
    const auto found = RecoveryScan::scan(
        source, true, QByteArray("pw"), [] { return false; }, [](int) {},
        [](const RecoveryScan::Entry &) {});
    check(found.has_value(), "a scan without a cancel gave nothing");
    for (const RecoveryScan::Entry &e : found->entries) {
        if (e.state == RecoveryScan::Entry::State::Damaged)
            continue;
        check(e.headerAt <= e.dataAt && e.dataAt <= size, "data outside the file");
        check(e.length <= size - e.dataAt, "data runs past the file");
        check(e.descriptorLength <= size - e.dataAt - e.length, "descriptor past the file");
    }
    return 0;
}

#include "engine/ZipAesCrc.h"

#include "engine/CentralDirectory.h"
#include "engine/ResultCodes.h"
#include "engine/ZipMethod.h"
#include "engine/ZipRecords.h"
#include "engine/ZipSignatures.h"

#include <QFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZipRecords;

namespace {

constexpr std::uint16_t aesExtraTag = 0x9901;
constexpr std::uint16_t ae2 = 2;
constexpr std::uint16_t dataDescriptorFlag = 0x0008;

// True when the central record carries an AES extra field of vendor version 2.
bool isAe2(const char *record, qsizetype length)
{
    const qsizetype nameLength = get16(record + 28);
    const qsizetype extraLength = get16(record + 30);
    if (centralFixed + nameLength + extraLength > length)
        return false;
    const char *extra = record + centralFixed + nameLength;
    for (qsizetype at = 0; at + 4 <= extraLength;) {
        const std::uint16_t tag = get16(extra + at);
        const qsizetype size = get16(extra + at + 2);
        if (at + 4 + size > extraLength)
            return false;
        if (tag == aesExtraTag && size >= 7)
            return get16(extra + at + 4) == ae2;
        at += 4 + size;
    }
    return false;
}

bool writeZeroCrc(int fd, std::uint64_t at)
{
    static const char zero[4] = {};
    return ::pwrite(fd, zero, 4, off_t(at)) == 4;
}

} // namespace

int clearAe2Crcs(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return ZipCode::TempFileFailure;
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return ZipCode::TempFileFailure;
    int error = 0;
    const auto directory = readCentralDirectory(fd, std::uint64_t(st.st_size), &error);
    if (!directory)
        return ZipCode::InternalError;
    const auto central = readCentral(fd, *directory);
    if (!central)
        return ZipCode::InternalError;
    for (std::size_t i = 0; i < directory->entries.size(); ++i) {
        const CdEntry &entry = directory->entries[i];
        const auto [start, length] = central->spans[i];
        const char *record = central->bytes.constData() + start;
        // A data descriptor would repeat the CRC; libzip writes none to a file it can seek.
        if (entry.method != ZipMethod::WinZipAes || entry.crc == 0 ||
            (entry.flags & dataDescriptorFlag) || !isAe2(record, length))
            continue;
        char local[30];
        if (!readFully(fd, local, sizeof local, entry.localHeaderOffset) ||
            get32(local) != ZipSignature::local)
            return ZipCode::InternalError;
        if (!writeZeroCrc(fd, entry.localHeaderOffset + 14) ||
            !writeZeroCrc(fd, directory->offset + std::uint64_t(start) + 16))
            return ZipCode::WriteFailure;
    }
    return ZipCode::Success;
}

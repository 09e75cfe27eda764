#include "engine/CentralDirectory.h"

#include "engine/NameCodePage.h"
#include "engine/SplitVolumes.h"
#include "engine/ZipSignatures.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t endSize = 22;
constexpr std::size_t locatorSize = 20;
constexpr std::size_t end64Size = 56;
constexpr std::size_t centralSize = 46;
constexpr std::size_t localSize = 30;
constexpr int hostDos = 0;
constexpr int hostUnix = 3;
constexpr int hostOsx = 19;

std::uint16_t le16(const unsigned char *p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t le32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint64_t le64(const unsigned char *p)
{
    return le32(p) | (std::uint64_t(le32(p + 4)) << 32);
}

// Picks the zip64, timestamp and Unicode-path values out of a central extra field. `*unicode`
// gets a valid Unicode-path name's bytes (in the field), e.unicodeNameLength their length.
void applyExtra(CdEntry &e, std::uint32_t &disk, const unsigned char *name, std::size_t nameLen,
                const unsigned char **unicode, const unsigned char *p, std::size_t len)
{
    std::size_t pos = 0;
    while (pos + 4 <= len) {
        const std::uint16_t tag = le16(p + pos);
        const std::uint16_t size = le16(p + pos + 2);
        const unsigned char *d = p + pos + 4;
        if (pos + 4 + size > len)
            break;
        if (tag == 0x0001) {
            std::size_t at = 0;
            auto take = [&](std::uint64_t &value) {
                if (value == 0xFFFFFFFFu && at + 8 <= size) {
                    value = le64(d + at);
                    at += 8;
                }
            };
            take(e.uncompressedSize);
            take(e.compressedSize);
            take(e.localHeaderOffset);
            if (disk == 0xFFFFu && at + 4 <= size)
                disk = le32(d + at);
        } else if (tag == 0x5455 && size >= 5 && (d[0] & 1)) {
            e.unixMtime = std::int32_t(le32(d + 1));
            e.hasUnixMtime = true;
        } else if (tag == 0x000a && size >= 32 && !e.hasUnixMtime) {
            std::size_t at = 4;
            while (at + 4 <= size) {
                const std::uint16_t attrTag = le16(d + at);
                const std::uint16_t attrSize = le16(d + at + 2);
                if (at + 4 + attrSize > size)
                    break;
                if (attrTag == 1 && attrSize >= 8) {
                    // 100 ns ticks since 1601-01-01
                    const std::uint64_t ticks = le64(d + at + 4);
                    e.unixMtime = std::int64_t(ticks / 10000000u) - 11644473600LL;
                    e.hasUnixMtime = true;
                    break;
                }
                at += 4 + attrSize;
            }
        } else if (tag == 0x9901 && size >= 7) {
            e.aesVersion = std::uint8_t(std::min<unsigned>(le16(d), 0xFF));
            e.aesStrength = d[4];
            e.aesMethod = le16(d + 5);
        } else if (tag == 0x7075 && size >= 5 && d[0] == 1) {
            const uLong nameCrc = crc32(0, name, uInt(nameLen));
            if (nameCrc == le32(d + 1)) { // the last such field wins
                *unicode = d + 5;
                e.unicodeNameLength = std::uint16_t(size - 5);
            }
        }
        pos += 4 + size;
    }
}

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int follow = 0;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        if (i + follow >= n)
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

} // namespace

bool readFully(int fd, void *buffer, std::size_t length, std::uint64_t offset)
{
    auto *out = static_cast<char *>(buffer);
    while (length > 0) {
        const ssize_t got = ::pread(fd, out, length, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        length -= std::size_t(got);
        offset += std::uint64_t(got);
    }
    return true;
}

QString fromCodePage437(const QByteArray &bytes)
{
    static const char16_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
        0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
        0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
        0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
        0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
        0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
        0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
        0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
        0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
        0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
        0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out.append(c < 0x80 ? QChar(c) : QChar(high[c - 0x80]));
    }
    return out;
}

bool CdEntry::isDirectory() const
{
    if (rawName.endsWith('/'))
        return true;
    // In a double-byte code page a backslash byte may be the second half of a character.
    if (rawName.endsWith('\\') &&
        (utf8Flag() || unicodeNameLength || !NameCodePage::isDoubleByte(NameCodePage::current()) ||
         name().endsWith(u'\\')))
        return true;
    const int host = hostSystem();
    if (host == hostUnix || host == hostOsx)
        return ((externalAttributes >> 16) & 0170000) == 0040000;
    return host == hostDos && (externalAttributes & 0x10);
}

bool CdEntry::isSymlink() const
{
    const int host = hostSystem();
    return (host == hostUnix || host == hostOsx) &&
           ((externalAttributes >> 16) & 0170000) == 0120000;
}

int CdEntry::unixPermissions() const
{
    const int host = hostSystem();
    const std::uint32_t mode = externalAttributes >> 16;
    if ((host != hostUnix && host != hostOsx) || mode == 0)
        return -1;
    return int(mode & 0777);
}

QString CdEntry::unicodeName() const
{
    return QString::fromUtf8(rawName.constData() + rawName.size(), unicodeNameLength);
}

QString CdEntry::name() const
{
    if (utf8Flag())
        return QString::fromUtf8(rawName);
    if (unicodeNameLength)
        return unicodeName();
    if (const int codePage = NameCodePage::current(); codePage != NameCodePage::Automatic)
        return NameCodePage::decode(rawName, codePage);
    // Unix zip tools store the locale's bytes unflagged; on a UTF-8 system those are UTF-8.
    if (hostSystem() != hostDos && isValidUtf8(rawName))
        return QString::fromUtf8(rawName);
    return fromCodePage437(rawName);
}

std::int64_t CdEntry::modificationTime() const
{
    if (hasUnixMtime)
        return unixMtime;
    std::tm t{};
    t.tm_year = ((dosDate >> 9) & 0x7f) + 80;
    t.tm_mon = ((dosDate >> 5) & 0x0f) - 1;
    t.tm_mday = dosDate & 0x1f;
    t.tm_hour = (dosTime >> 11) & 0x1f;
    t.tm_min = (dosTime >> 5) & 0x3f;
    t.tm_sec = (dosTime & 0x1f) * 2;
    t.tm_isdst = -1;
    return std::int64_t(std::mktime(&t));
}

namespace {

// The end record in the tail of the last volume whose comment reaches the end exactly; failing
// that, the last one whose comment fits in what follows it (bytes appended after an archive).
// A comment may hold an end record's bytes of its own, which the first rule passes over.
// `at` gets its place in the run, `record` its fixed part and the comment after it.
int findEnd(const VolumeSet &set, std::uint64_t *at, unsigned char *record, QByteArray *comment)
{
    const std::size_t last = set.count() - 1;
    const std::uint64_t lastLength = set.length(last);
    if (lastLength < endSize)
        return CentralDirectoryError::NotAnArchive;
    const std::size_t tailSize = std::size_t(std::min<std::uint64_t>(lastLength, endSize + 0xFFFF));
    const std::uint64_t tailStart = set.start(last) + lastLength - tailSize;
    QByteArray tail(qsizetype(tailSize), Qt::Uninitialized);
    if (!set.read(tail.data(), tailSize, tailStart))
        return CentralDirectoryError::ReadFailed;
    const auto *t = reinterpret_cast<const unsigned char *>(tail.constData());
    std::optional<std::size_t> found;
    for (std::size_t i = tailSize - endSize + 1; i-- > 0;) {
        if (le32(t + i) != ZipSignature::end)
            continue;
        const std::size_t commentEnd = i + endSize + le16(t + i + 20);
        if (commentEnd == tailSize) {
            found = i;
            break;
        }
        if (commentEnd < tailSize && !found)
            found = i;
    }
    if (!found)
        return CentralDirectoryError::NotAnArchive;
    *at = tailStart + *found;
    std::memcpy(record, t + *found, endSize);
    *comment =
        QByteArray(reinterpret_cast<const char *>(t + *found + endSize), le16(t + *found + 20));
    return CentralDirectoryError::None;
}

} // namespace

std::optional<std::uint32_t> endRecordDisk(int fd, std::uint64_t fileSize)
{
    const VolumeSet set(fd, fileSize);
    std::uint64_t at = 0;
    unsigned char end[endSize];
    QByteArray comment;
    if (findEnd(set, &at, end, &comment) != CentralDirectoryError::None)
        return std::nullopt;
    const std::uint32_t disk = le16(end + 4);
    unsigned char loc[locatorSize];
    // Too many volumes for the end record: the zip64 locator counts them.
    if (disk == 0xFFFF && at >= locatorSize && set.read(loc, locatorSize, at - locatorSize) &&
        le32(loc) == ZipSignature::locator64 && le32(loc + 16) > 0)
        return le32(loc + 16) - 1;
    return disk;
}

std::optional<CentralDirectory> readCentralDirectory(int fd, std::uint64_t fileSize, int *error)
{
    const VolumeSet set(fd, fileSize);
    return readCentralDirectory(set, error);
}

namespace {

// Keeps every entry: the directory as readCentralDirectory gives it.
class Collector : public DirectoryVisitor
{
public:
    explicit Collector(CentralDirectory &cd) : cd_(cd) {}

    void begin(std::size_t count, std::size_t nameBytes) override
    {
        cd_.entries.reserve(count);
        nameStart_.reserve(count);
        // An upper bound; only the pages written become resident.
        cd_.names.reserve(qsizetype(nameBytes));
    }

    void entry(const CdEntry &e) override
    {
        nameStart_.push_back(cd_.names.size());
        cd_.names.append(e.rawName.constData(), e.rawName.size() + e.unicodeNameLength);
        cd_.entries.push_back(e);
    }

    // Names go into one buffer; entries point into it once it is complete and will not move.
    void finish()
    {
        cd_.names.squeeze();
        for (std::size_t i = 0; i < cd_.entries.size(); ++i) {
            CdEntry &e = cd_.entries[i];
            const qsizetype end = i + 1 < nameStart_.size() ? nameStart_[i + 1] : cd_.names.size();
            e.rawName = QByteArray::fromRawData(cd_.names.constData() + nameStart_[i],
                                                end - nameStart_[i] - e.unicodeNameLength);
        }
    }

private:
    CentralDirectory &cd_;
    std::vector<qsizetype> nameStart_;
};

} // namespace

std::optional<CentralDirectory> readCentralDirectory(const VolumeSet &set, int *error)
{
    CentralDirectory cd;
    Collector collector(cd);
    if (!visitCentralDirectory(set, collector, &cd, error))
        return std::nullopt;
    collector.finish();
    return cd;
}

bool visitCentralDirectory(const VolumeSet &set, DirectoryVisitor &visitor,
                           CentralDirectory *summary, int *error)
{
    auto fail = [error](int code) {
        if (error)
            *error = code;
        return false;
    };
    if (error)
        *error = CentralDirectoryError::None;
    const std::uint64_t fileSize = set.size();
    const bool split = set.isSplit();

    std::uint64_t endOffset = 0;
    unsigned char end[endSize];
    CentralDirectory &cd = *summary;
    if (const int code = findEnd(set, &endOffset, end, &cd.comment))
        return fail(code);
    std::uint64_t count = le16(end + 10);
    std::uint64_t thisDisk = le16(end + 4);
    std::uint64_t directoryDisk = le16(end + 6);
    std::uint64_t directoryOffset = le32(end + 16);
    cd.size = le32(end + 12);
    cd.endOffset = endOffset;
    // A lone volume of a split set: the rest of its directory is elsewhere.
    if (!split && (thisDisk != 0 || directoryDisk != 0 || le16(end + 8) != le16(end + 10)))
        return fail(CentralDirectoryError::Damaged);

    if (endOffset >= locatorSize) {
        unsigned char loc[locatorSize];
        if (!set.read(loc, locatorSize, endOffset - locatorSize))
            return fail(CentralDirectoryError::ReadFailed);
        if (le32(loc) == ZipSignature::locator64) {
            std::uint64_t end64Offset = le64(loc + 8);
            if (split && !set.locate(le32(loc + 4), le64(loc + 8), &end64Offset))
                return fail(CentralDirectoryError::Damaged);
            unsigned char e64[end64Size];
            if (end64Offset > endOffset - locatorSize ||
                endOffset - locatorSize - end64Offset < end64Size ||
                !set.read(e64, end64Size, end64Offset) || le32(e64) != ZipSignature::end64)
                return fail(CentralDirectoryError::Damaged);
            count = le64(e64 + 32);
            cd.size = le64(e64 + 40);
            directoryOffset = le64(e64 + 48);
            cd.endOffset = end64Offset;
            if (split) {
                thisDisk = le32(e64 + 16);
                directoryDisk = le32(e64 + 20);
            }
        }
    }
    cd.offset = directoryOffset;
    if (split &&
        (thisDisk + 1 != set.count() || !set.locate(directoryDisk, directoryOffset, &cd.offset)))
        return fail(CentralDirectoryError::Damaged);

    if (cd.offset > cd.endOffset || cd.endOffset - cd.offset < cd.size)
        return fail(cd.offset + cd.size > fileSize ? CentralDirectoryError::Truncated
                                                   : CentralDirectoryError::Damaged);
    if (count > cd.size / centralSize)
        return fail(CentralDirectoryError::Damaged);

    // Read through a window rather than whole: a large directory would otherwise be held twice
    // for a moment, raw and parsed.
    constexpr std::size_t windowSize = std::size_t(1) << 20;
    constexpr std::size_t longestRecord = centralSize + 3 * 0xFFFF;
    std::vector<unsigned char> window;
    std::uint64_t windowStart = 0; // directory offset of window[0]
    const std::uint64_t n = cd.size;

    visitor.begin(std::size_t(count),
                  std::size_t(std::min<std::uint64_t>(n - count * centralSize, INT32_MAX)));
    // A name with a Unicode-path name after it, for the rare entry that has one.
    QByteArray bothNames;
    std::uint64_t pos = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (pos + centralSize > n)
            return fail(CentralDirectoryError::Damaged);
        if (pos + longestRecord > windowStart + window.size() && windowStart + window.size() < n) {
            windowStart = pos;
            window.resize(
                std::size_t(std::min<std::uint64_t>(n - pos, windowSize + longestRecord)));
            if (!set.read(window.data(), window.size(), cd.offset + pos))
                return fail(CentralDirectoryError::ReadFailed);
        }
        const unsigned char *h = window.data() + (pos - windowStart);
        if (le32(h) != ZipSignature::central)
            return fail(CentralDirectoryError::Damaged);
        const std::size_t nameLen = le16(h + 28);
        const std::size_t extraLen = le16(h + 30);
        const std::size_t commentLen = le16(h + 32);
        if (pos + centralSize + nameLen + extraLen + commentLen > n)
            return fail(CentralDirectoryError::Damaged);
        CdEntry e;
        e.versionMadeBy = le16(h + 4);
        e.flags = le16(h + 8);
        e.method = le16(h + 10);
        e.dosTime = le16(h + 12);
        e.dosDate = le16(h + 14);
        e.crc = le32(h + 16);
        e.compressedSize = le32(h + 20);
        e.uncompressedSize = le32(h + 24);
        e.externalAttributes = le32(h + 38);
        e.localHeaderOffset = le32(h + 42);
        std::uint32_t disk = le16(h + 34);
        const auto *name = reinterpret_cast<const char *>(h + centralSize);
        const unsigned char *unicode = nullptr;
        applyExtra(e, disk, h + centralSize, nameLen, &unicode, h + centralSize + nameLen,
                   extraLen);
        // In a set the header's volume counts; a single archive's writers leave it unchecked.
        if (split && !set.locate(disk, e.localHeaderOffset, &e.localHeaderOffset))
            return fail(CentralDirectoryError::Damaged);
        if (unicode) {
            bothNames.clear();
            bothNames.append(name, qsizetype(nameLen));
            bothNames.append(reinterpret_cast<const char *>(unicode), e.unicodeNameLength);
            name = bothNames.constData();
        }
        e.rawName = QByteArray::fromRawData(name, qsizetype(nameLen));
        visitor.entry(e);
        pos += centralSize + nameLen + extraLen + commentLen;
    }
    window = {};
    const struct stat &st = set.lastStat();
    cd.device = std::uint64_t(st.st_dev);
    cd.inode = std::uint64_t(st.st_ino);
    cd.mtimeSec = std::int64_t(st.st_mtim.tv_sec);
    cd.mtimeNsec = std::int64_t(st.st_mtim.tv_nsec);
    cd.volumes = set.count();
    cd.fileSize = fileSize;
    return true;
}

std::optional<LocalHeaderView> parseLocalHeaderView(const unsigned char *h, std::size_t available,
                                                    std::uint64_t offset, std::uint64_t fileSize,
                                                    bool *incomplete)
{
    *incomplete = false;
    if (available < localSize) {
        *incomplete = true;
        return std::nullopt;
    }
    if (le32(h) != ZipSignature::local)
        return std::nullopt;
    LocalHeaderView lh;
    lh.flags = le16(h + 6);
    lh.method = le16(h + 8);
    lh.nameLength = le16(h + 26);
    const std::size_t extraLen = le16(h + 28);
    lh.dataOffset = offset + localSize + lh.nameLength + extraLen;
    if (offset > fileSize || lh.dataOffset > fileSize)
        return std::nullopt;
    if (available < localSize + lh.nameLength) {
        *incomplete = true;
        return std::nullopt;
    }
    lh.name = h + localSize;
    return lh;
}

std::optional<LocalHeader> parseLocalHeader(const unsigned char *h, std::size_t available,
                                            std::uint64_t offset, std::uint64_t fileSize,
                                            bool *incomplete)
{
    const auto view = parseLocalHeaderView(h, available, offset, fileSize, incomplete);
    if (!view)
        return std::nullopt;
    LocalHeader lh;
    lh.flags = view->flags;
    lh.method = view->method;
    lh.rawName =
        QByteArray(reinterpret_cast<const char *>(view->name), qsizetype(view->nameLength));
    lh.dataOffset = view->dataOffset;
    return lh;
}

std::optional<LocalHeader> readLocalHeader(int fd, std::uint64_t fileSize, std::uint64_t offset)
{
    unsigned char h[localSize + 0xFFFF];
    if (offset > fileSize || fileSize - offset < localSize || !readFully(fd, h, localSize, offset))
        return std::nullopt;
    const std::size_t nameLen = le16(h + 26);
    if (fileSize - offset < localSize + nameLen ||
        (nameLen && !readFully(fd, h + localSize, nameLen, offset + localSize)))
        return std::nullopt;
    bool incomplete = false;
    return parseLocalHeader(h, localSize + nameLen, offset, fileSize, &incomplete);
}

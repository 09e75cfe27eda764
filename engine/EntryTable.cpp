#include "engine/EntryTable.h"

#include "engine/CentralDirectory.h"
#include "engine/ListingText.h"
#include "engine/NameCodePage.h"
#include "engine/SizeArithmetic.h"
#include "engine/ZipMethod.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Widens `length` bytes into `out`; true when all of them were ASCII. ASCII reads the same
// in UTF-8 and in every code page a name may be in, so such a name needs no decoder: most
// names of a large archive take this way, without a string of their own.
bool widenAscii(const char *bytes, std::size_t length, char16_t *out)
{
    unsigned char seen = 0;
    for (std::size_t k = 0; k < length; ++k) {
        const auto c = static_cast<unsigned char>(bytes[k]);
        seen |= c;
        out[k] = c;
    }
    return seen < 0x80;
}

} // namespace

QString EntryTable::dateTimeText(qsizetype i) const
{
    return dosDateTimeText(dosDate(i), dosTime(i));
}

std::shared_ptr<const EntryTable> EntryTable::make(const CentralDirectory &directory)
{
    auto table = std::make_shared<EntryTable>();
    table->codePage_ = NameCodePage::current();
    const std::size_t count = directory.entries.size();
    table->nameStart_.resize(count + 1);
    table->uncompressed_.resize(count);
    table->compressed_.resize(count);
    table->dosStamp_.resize(count);
    table->crc_.resize(count);
    table->method_.resize(count);
    table->encrypted_.resize(count);

    // A name never decodes to more UTF-16 units than it has bytes, and all names' bytes are
    // in the directory's buffer: one allocation holds them, filled in place.
    QString &names = table->names_;
    names.resize(directory.names.size());
    char16_t *out = reinterpret_cast<char16_t *>(names.data());
    std::size_t at = 0;
    qint64 total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CdEntry &entry = directory.entries[i];
        table->nameStart_[i] = std::uint32_t(at);
        // The bytes name() decodes; a Unicode-path field's follow the raw name.
        const char *bytes = entry.rawName.constData();
        std::size_t length = std::size_t(entry.rawName.size());
        if (!entry.utf8Flag() && entry.unicodeNameLength) {
            bytes += length;
            length = entry.unicodeNameLength;
        }
        if (at + length > std::size_t(names.size()) || !widenAscii(bytes, length, out + at)) {
            const QString name = entry.name();
            if (at + std::size_t(name.size()) > std::size_t(names.size())) {
                names.resize(qsizetype(at + std::size_t(name.size()) + names.size() / 2));
                out = reinterpret_cast<char16_t *>(names.data());
            }
            std::memcpy(out + at, name.constData(), std::size_t(name.size()) * sizeof(char16_t));
            length = std::size_t(name.size());
        }
        at += length;

        const qint64 size = clampedSize(entry.uncompressedSize);
        table->uncompressed_[i] = size;
        table->compressed_[i] = clampedSize(entry.compressedSize);
        table->dosStamp_[i] = std::uint32_t(entry.dosDate) << 16 | entry.dosTime;
        table->crc_[i] = entry.crc;
        const bool aes = entry.method == ZipMethod::WinZipAes && entry.aesStrength;
        table->method_[i] = aes ? entry.aesMethod : entry.method;
        table->encrypted_[i] = entry.encrypted();
        total = size > std::numeric_limits<qint64>::max() - total
                    ? std::numeric_limits<qint64>::max()
                    : total + size;
    }
    table->nameStart_[count] = std::uint32_t(at);
    names.resize(qsizetype(at));
    names.squeeze();
    table->uncompressedTotal_ = total;
    return table;
}

#include "engine/EntryTable.h"

#include "engine/CentralDirectory.h"
#include "engine/ListingText.h"
#include "engine/NameCodePage.h"
#include "engine/SizeArithmetic.h"
#include "engine/ZipMethod.h"

#include <cstring>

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

// Fills a table from the entries as the directory is read.
class EntryTableFiller : public DirectoryVisitor
{
public:
    explicit EntryTableFiller(EntryTable &table) : table_(table) {}
    void begin(std::size_t count, std::size_t nameBytes) override
    {
        table_.begin(count, nameBytes);
    }
    void entry(const CdEntry &entry) override { table_.add(entry); }

private:
    EntryTable &table_;
};

QString EntryTable::dateTimeText(qsizetype i) const
{
    return dosDateTimeText(dosDate(i), dosTime(i));
}

void EntryTable::begin(std::size_t count, std::size_t nameBytes)
{
    codePage_ = NameCodePage::current();
    nameStart_.reserve(count + 1);
    uncompressed_.reserve(count);
    compressed_.reserve(count);
    dosStamp_.reserve(count);
    crc_.reserve(count);
    method_.reserve(count);
    encrypted_.reserve(count);
    // A name never decodes to more UTF-16 units than it has bytes: one allocation of the bound
    // holds them all, filled in place (the pages never written stay out of memory).
    names_.resize(qsizetype(nameBytes));
    nameStart_.push_back(0);
}

void EntryTable::add(const CdEntry &entry)
{
    std::size_t at = nameStart_.back();
    // The bytes name() decodes; a Unicode-path field's follow the raw name.
    const char *bytes = entry.rawName.constData();
    std::size_t length = std::size_t(entry.rawName.size());
    if (!entry.utf8Flag() && entry.unicodeNameLength) {
        bytes += length;
        length = entry.unicodeNameLength;
    }
    auto *out = reinterpret_cast<char16_t *>(names_.data());
    if (at + length > std::size_t(names_.size()) || !widenAscii(bytes, length, out + at)) {
        const QString name = entry.name();
        length = std::size_t(name.size());
        if (at + length > std::size_t(names_.size())) {
            names_.resize(qsizetype(at + length) + names_.size() / 2);
            out = reinterpret_cast<char16_t *>(names_.data());
        }
        std::memcpy(out + at, name.constData(), length * sizeof(char16_t));
    }
    nameStart_.push_back(std::uint32_t(at + length));

    const qint64 size = clampedSize(entry.uncompressedSize);
    uncompressed_.push_back(size);
    compressed_.push_back(clampedSize(entry.compressedSize));
    dosStamp_.push_back(std::uint32_t(entry.dosDate) << 16 | entry.dosTime);
    crc_.push_back(entry.crc);
    const bool aes = entry.method == ZipMethod::WinZipAes && entry.aesStrength;
    method_.push_back(aes ? entry.aesMethod : entry.method);
    encrypted_.push_back(entry.encrypted());
    uncompressedTotal_ =
        clampedSize(saturatingAdd(std::uint64_t(uncompressedTotal_), std::uint64_t(size)));
}

void EntryTable::finish()
{
    names_.resize(qsizetype(nameStart_.back()));
    names_.squeeze();
}

std::shared_ptr<const EntryTable> EntryTable::make(const CentralDirectory &directory)
{
    auto table = std::make_shared<EntryTable>();
    table->begin(directory.entries.size(), std::size_t(directory.names.size()));
    for (const CdEntry &entry : directory.entries)
        table->add(entry);
    table->finish();
    return table;
}

std::shared_ptr<const EntryTable> EntryTable::read(const VolumeSet &volumes,
                                                   CentralDirectory *summary, int *error)
{
    auto table = std::make_shared<EntryTable>();
    EntryTableFiller filler(*table);
    if (!visitCentralDirectory(volumes, filler, summary, error))
        return nullptr;
    table->finish();
    return table;
}

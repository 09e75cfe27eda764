#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

struct CdEntry;
struct CentralDirectory;
class VolumeSet;

/// What a listing shows of every entry, held in columns: one buffer of names with offsets into
/// it and packed numbers, made once from the directory. A listing of 100,000s of entries reads
/// it without a value per property or a string per entry.
class EntryTable
{
public:
    qsizetype size() const { return qsizetype(method_.size()); }

    /// The stored name, as the StoredName property gives it.
    QStringView storedName(qsizetype i) const
    {
        const std::uint32_t start = nameStart_[std::size_t(i)];
        return QStringView(names_.constData() + start,
                           qsizetype(nameStart_[std::size_t(i) + 1] - start));
    }
    qint64 uncompressedSize(qsizetype i) const { return uncompressed_[std::size_t(i)]; }
    qint64 compressedSize(qsizetype i) const { return compressed_[std::size_t(i)]; }
    /// The real method (a WinZip AES entry's from its extra field), as the Method property.
    int method(qsizetype i) const { return method_[std::size_t(i)]; }
    std::uint16_t dosDate(qsizetype i) const
    {
        return std::uint16_t(dosStamp_[std::size_t(i)] >> 16);
    }
    std::uint16_t dosTime(qsizetype i) const { return std::uint16_t(dosStamp_[std::size_t(i)]); }
    /// "mm/dd/yy  hh:mm", as the DateTime property.
    QString dateTimeText(qsizetype i) const;
    std::uint32_t crc(qsizetype i) const { return crc_[std::size_t(i)]; }
    bool encrypted(qsizetype i) const { return encrypted_[std::size_t(i)]; }
    /// The entries' uncompressed sizes added up, saturating rather than wrapping.
    qint64 uncompressedTotal() const { return uncompressedTotal_; }
    /// The name code page (NameCodePage) the names were decoded in.
    int codePage() const { return codePage_; }

    /// The table of `directory`'s entries, in the archive's order, names decoded in the code
    /// page chosen now.
    static std::shared_ptr<const EntryTable> make(const CentralDirectory &directory);

    /// The table read straight from the directory of `volumes`, which is not kept: an open for
    /// listing holds no more than the table. `*summary` gets the rest of the directory (its
    /// entries stay empty). Null on failure, with `*error` a CentralDirectoryError.
    static std::shared_ptr<const EntryTable> read(const VolumeSet &volumes,
                                                  CentralDirectory *summary, int *error);

private:
    friend class EntryTableFiller;
    void begin(std::size_t count, std::size_t nameBytes);
    void add(const CdEntry &entry);
    void finish();

    // A QString holds fewer than 2^31 characters, so 32-bit offsets reach all of it.
    QString names_;
    std::vector<std::uint32_t> nameStart_; // size() + 1 offsets into names_
    std::vector<qint64> uncompressed_;
    std::vector<qint64> compressed_;
    std::vector<std::uint32_t> dosStamp_; // date << 16 | time
    std::vector<std::uint32_t> crc_;
    std::vector<std::uint16_t> method_;
    std::vector<bool> encrypted_;
    qint64 uncompressedTotal_ = 0;
    int codePage_ = 0;
};

#include "engine/EntryTable.h"

#include "engine/CentralDirectory.h"
#include "engine/ListingText.h"
#include "engine/SizeArithmetic.h"
#include "engine/ZipMethod.h"

#include <limits>

QString EntryTable::dateTimeText(qsizetype i) const
{
    return dosDateTimeText(dosDate(i), dosTime(i));
}

std::shared_ptr<const EntryTable> EntryTable::make(const CentralDirectory &directory)
{
    auto table = std::make_shared<EntryTable>();
    const std::size_t count = directory.entries.size();
    table->nameStart_.reserve(count + 1);
    table->uncompressed_.reserve(count);
    table->compressed_.reserve(count);
    table->dosStamp_.reserve(count);
    table->crc_.reserve(count);
    table->method_.reserve(count);
    table->encrypted_.reserve(count);
    table->names_.reserve(directory.names.size());
    table->nameStart_.push_back(0);
    qint64 total = 0;
    for (const CdEntry &entry : directory.entries) {
        table->names_ += storedNameText(entry);
        table->nameStart_.push_back(table->names_.size());
        const qint64 size = clampedSize(entry.uncompressedSize);
        table->uncompressed_.push_back(size);
        table->compressed_.push_back(clampedSize(entry.compressedSize));
        table->dosStamp_.push_back(std::uint32_t(entry.dosDate) << 16 | entry.dosTime);
        table->crc_.push_back(entry.crc);
        const bool aes = entry.method == ZipMethod::WinZipAes && entry.aesStrength;
        table->method_.push_back(aes ? entry.aesMethod : entry.method);
        table->encrypted_.push_back(entry.encrypted());
        total = size > std::numeric_limits<qint64>::max() - total
                    ? std::numeric_limits<qint64>::max()
                    : total + size;
    }
    table->uncompressedTotal_ = total;
    return table;
}

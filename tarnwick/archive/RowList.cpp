#include "tarnwick/archive/RowList.h"

#include "engine/EntryTable.h"
#include "tarnwick/archive/Listing.h"

#include <QStringEncoder>

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

namespace {
template <typename Text> qint64 sizeField(const Text &row)
{
    qsizetype start = row.indexOf(char16_t(9));
    if (start >= 0)
        start = row.indexOf(char16_t(9), start + 1);
    if (start < 0)
        return 0;
    // Leading digits only, as a numeric reading of "1234\t" gives 1234.
    qint64 value = 0;
    for (qsizetype i = start + 1; i < row.size() && row[i] >= '0' && row[i] <= '9'; ++i)
        value = value * 10 + (row[i] - '0');
    return value;
}

char32_t codePointAt(QByteArrayView s, qsizetype i)
{
    const uchar lead = uchar(s[i]);
    const int extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k)
        c = (c << 6) | (uchar(s[i + k]) & 0x3F);
    return c;
}

// QString's order (UTF-16 code units) of two UTF-8 texts, without decoding them:
// byte order is code point order, which differs only where a character above U+FFFF (stored as
// surrogates, D800-DFFF) meets one in E000-FFFF.
int utf16Compare(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n)
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    if (uchar(a[i]) < 0x80 && uchar(b[i]) < 0x80)
        return uchar(a[i]) < uchar(b[i]) ? -1 : 1;
    while (i > 0 && (uchar(a[i]) & 0xC0) == 0x80)
        --i; // the same character started at the same place in both
    const char32_t x = codePointAt(a, i), y = codePointAt(b, i);
    const auto firstUnit = [](char32_t c) {
        return c > 0xFFFF ? 0xD800 + ((c - 0x10000) >> 10) : c;
    };
    const bool less = (x > 0xFFFF) == (y > 0xFFFF) ? x < y : firstUnit(x) < firstUnit(y);
    return less ? -1 : 1;
}

} // namespace

qint64 rowSizeField(const QString &row)
{
    int start = row.indexOf(QChar(9));
    if (start >= 0)
        start = row.indexOf(QChar(9), start + 1);
    if (start < 0)
        return 0;
    // Leading digits only, as a numeric reading of "1234\t" gives 1234.
    qint64 value = 0;
    for (int i = start + 1; i < row.size() && row[i].isDigit(); ++i)
        value = value * 10 + row[i].digitValue();
    return value;
}

std::vector<int> sortedRowOrder(const QStringList &rows, RowOrder order)
{
    std::vector<int> indices(rows.size());
    std::iota(indices.begin(), indices.end(), 0);
    if (order == RowOrder::Name) {
        std::stable_sort(indices.begin(), indices.end(),
                         [&](int a, int b) { return rows[a] < rows[b]; });
    } else {
        std::vector<qint64> sizes(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            sizes[i] = rowSizeField(rows[i]);
        std::stable_sort(indices.begin(), indices.end(),
                         [&](int a, int b) { return sizes[a] < sizes[b]; });
    }
    return indices;
}

namespace {
// The display rows of `rows`, in that order, as UTF-8 texts back to back: a third of their
// UTF-16 size for the usual names, and made once rather than at every comparison.
struct RowTexts
{
    std::vector<char> bytes;
    std::vector<qsizetype> start; // rows.size() + 1 offsets into bytes

    QByteArrayView text(std::size_t i) const
    {
        return QByteArrayView(bytes.data() + start[i], start[i + 1] - start[i]);
    }
};

RowTexts rowTexts(const EntryTable &table, const std::vector<int> &rows)
{
    RowTexts texts;
    texts.start.reserve(rows.size() + 1);
    texts.start.push_back(0);
    texts.bytes.reserve(rows.size() * 64);
    QStringEncoder toUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    char16_t row[rowCapacity];
    for (const int entry : rows) {
        const qsizetype length = writeTableRow(table, entry, row);
        const std::size_t used = texts.bytes.size();
        texts.bytes.resize(used + std::size_t(3 * length));
        char *const begin = texts.bytes.data() + used;
        char *const end = toUtf8.appendToBuffer(begin, QStringView(row, length));
        texts.bytes.resize(used + std::size_t(end - begin));
        texts.start.push_back(qsizetype(texts.bytes.size()));
    }
    return texts;
}

// The size field of a row: the entry's size unless a tab in its name moves the fields.
qint64 shownSize(const EntryTable &table, int entry)
{
    const QStringView name = table.storedName(entry);
    if (!name.mid(name.lastIndexOf(u'/') + 1).contains(u'\t'))
        return std::max<qint64>(table.uncompressedSize(entry), 0);
    char16_t row[rowCapacity];
    return sizeField(QStringView(row, writeTableRow(table, entry, row)).toUtf8());
}
} // namespace

void sortTableRows(const EntryTable &table, std::vector<int> &rows, RowOrder order)
{
    const std::size_t count = rows.size();
    // Ties go by position, which makes the order stable without a stable sort's buffer.
    std::vector<int> places(count);
    if (order == RowOrder::Name) {
        const RowTexts texts = rowTexts(table, rows);
        std::iota(places.begin(), places.end(), 0);
        std::sort(places.begin(), places.end(), [&](int a, int b) {
            const int c = utf16Compare(texts.text(std::size_t(a)), texts.text(std::size_t(b)));
            return c < 0 || (c == 0 && a < b);
        });
    } else {
        std::vector<std::pair<qint64, int>> keys(count);
        for (std::size_t i = 0; i < count; ++i)
            keys[i] = {shownSize(table, rows[i]), int(i)};
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < count; ++i)
            places[i] = keys[i].second;
    }
    std::vector<int> arranged(count);
    for (std::size_t i = 0; i < count; ++i)
        arranged[i] = rows[std::size_t(places[i])];
    rows.swap(arranged);
}

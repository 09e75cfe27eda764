#include "tarnwick/archive/RowList.h"

#include "engine/EntryTable.h"
#include "tarnwick/archive/Listing.h"

#include <QStringEncoder>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
// The numeric value of a row's size field (the text after its second tab).
qint64 sizeField(QStringView row)
{
    qsizetype start = row.indexOf(u'\t');
    if (start >= 0)
        start = row.indexOf(u'\t', start + 1);
    if (start < 0)
        return 0;
    // Leading digits only, as a numeric reading of "1234\t" gives 1234.
    qint64 value = 0;
    for (qsizetype i = start + 1; i < row.size() && row[i] >= u'0' && row[i] <= u'9'; ++i)
        value = value * 10 + (row[i].unicode() - u'0');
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

namespace {
// UTF-8 texts in blocks: nothing moves once written, and growing copies nothing.
class TextBlocks
{
public:
    QByteArrayView add(QStringView text)
    {
        const qsizetype worst = 3 * text.size();
        if (blockSize_ - used_ < worst) {
            blockSize_ = std::max<qsizetype>(defaultBlock, worst);
            blocks_.push_back(std::make_unique<char[]>(std::size_t(blockSize_)));
            used_ = 0;
        }
        char *const start = blocks_.back().get() + used_;
        char *const end = toUtf8_.appendToBuffer(start, text);
        used_ += end - start;
        return QByteArrayView(start, end - start);
    }

private:
    static constexpr qsizetype defaultBlock = 256 * 1024;
    QStringEncoder toUtf8_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::vector<std::unique_ptr<char[]>> blocks_;
    qsizetype blockSize_ = 0;
    qsizetype used_ = 0;
};

struct Key
{
    const char *text;
    quint32 length;
    quint32 place; // the row's position before sorting
    QByteArrayView view() const { return QByteArrayView(text, length); }
};

bool byTextThenPlace(const Key &a, const Key &b)
{
    const int c = utf16Compare(a.view(), b.view());
    return c < 0 || (c == 0 && a.place < b.place);
}

// Whether the shown name of an entry can hold a tab, which moves the fields after it.
bool tabInShownName(const EntryTable &table, int entry)
{
    const QStringView name = table.storedName(entry);
    return name.mid(name.lastIndexOf(u'/') + 1).contains(u'\t');
}

// Places of `rows` in the order of their whole display rows. Rows are first ordered by their
// first field and its tab, a third of a row, so that only rows of equal shown names need their
// whole texts: without tabs in names a difference there decides the whole row.
std::vector<int> nameOrder(const EntryTable &table, const std::vector<int> &rows)
{
    const std::size_t count = rows.size();
    const bool tabs = std::any_of(rows.begin(), rows.end(),
                                  [&](int entry) { return tabInShownName(table, entry); });
    TextBlocks firstFields;
    std::vector<Key> keys(count);
    char16_t buffer[rowCapacity];
    for (std::size_t i = 0; i < count; ++i) {
        qsizetype length = 0;
        if (tabs) {
            length = writeTableRow(table, rows[i], buffer);
        } else {
            length = writeShownName(table.storedName(rows[i]), buffer);
            buffer[length++] = u'\t';
        }
        const QByteArrayView text = firstFields.add(QStringView(buffer, length));
        keys[i] = {text.data(), quint32(text.size()), quint32(i)};
    }
    std::sort(keys.begin(), keys.end(), byTextThenPlace);
    if (!tabs) {
        TextBlocks wholeRows;
        for (std::size_t start = 0; start < count;) {
            std::size_t end = start + 1;
            while (end < count && keys[end].view() == keys[start].view())
                ++end;
            if (end - start > 1) {
                for (std::size_t k = start; k < end; ++k) {
                    const qsizetype length = writeTableRow(table, rows[keys[k].place], buffer);
                    const QByteArrayView text = wholeRows.add(QStringView(buffer, length));
                    keys[k].text = text.data();
                    keys[k].length = quint32(text.size());
                }
                std::sort(keys.begin() + qsizetype(start), keys.begin() + qsizetype(end),
                          byTextThenPlace);
            }
            start = end;
        }
    }
    std::vector<int> places(count);
    for (std::size_t i = 0; i < count; ++i)
        places[i] = int(keys[i].place);
    return places;
}

// The size field of a row: the entry's size unless a tab in its name moves the fields.
qint64 shownSize(const EntryTable &table, int entry)
{
    if (!tabInShownName(table, entry))
        return std::max<qint64>(table.uncompressedSize(entry), 0);
    char16_t row[rowCapacity];
    return sizeField(QStringView(row, writeTableRow(table, entry, row)));
}
} // namespace

void sortTableRows(const EntryTable &table, std::vector<int> &rows, RowOrder order)
{
    const std::size_t count = rows.size();
    // Ties go by position, which makes the order stable without a stable sort's buffer.
    std::vector<int> places(count);
    if (order == RowOrder::Name) {
        places = nameOrder(table, rows);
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

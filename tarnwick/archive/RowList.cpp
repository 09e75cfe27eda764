#include "tarnwick/archive/RowList.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QStringEncoder>

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

// UTF-8 texts of many items in large blocks, freed when the last item using them goes.
// Items live on the GUI thread only, so the count needs no atomics.
class RowTextStore
{
public:
    void retain() { ++refs_; }
    void release()
    {
        if (--refs_ == 0)
            delete this;
    }

    QByteArrayView add(QStringView text)
    {
        const qsizetype worst = 3 * text.size();
        if (blockSize_ - used_ < worst) {
            blockSize_ = std::max<qsizetype>(defaultBlock, worst);
            blocks_.push_back(std::make_unique<char[]>(size_t(blockSize_)));
            used_ = 0;
        }
        char *const start = blocks_.back().get() + used_;
        char *const out = toUtf8_.appendToBuffer(start, text);
        used_ += out - start;
        return QByteArrayView(start, out - start);
    }

private:
    static constexpr qsizetype defaultBlock = 256 * 1024;
    QStringEncoder toUtf8_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    std::vector<std::unique_ptr<char[]>> blocks_;
    qsizetype blockSize_ = 0;
    qsizetype used_ = 0;
    qsizetype refs_ = 0;
};

namespace {
constexpr int rowItemType = QListWidgetItem::UserType + 1;

// An item whose text sits in a shared store and becomes a QString only when asked for.
// Setting a text moves the item onto the ordinary per-item storage.
class RowItem final : public QListWidgetItem
{
public:
    RowItem(RowTextStore *store, QByteArrayView text)
        : QListWidgetItem(nullptr, rowItemType), store_(store), text_(text.data()),
          length_(text.size())
    {
        store_->retain();
    }
    RowItem(const RowItem &other)
        : QListWidgetItem(other), store_(other.store_), text_(other.text_), length_(other.length_)
    {
        if (store_)
            store_->retain();
    }
    RowItem &operator=(const RowItem &) = delete;
    ~RowItem() override
    {
        if (store_)
            store_->release();
    }

    QVariant data(int role) const override
    {
        if (store_ && (role == Qt::DisplayRole || role == Qt::EditRole))
            return QString::fromUtf8(text_, length_);
        return QListWidgetItem::data(role);
    }
    void setData(int role, const QVariant &value) override
    {
        if (store_ && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            store_->release();
            store_ = nullptr;
        }
        QListWidgetItem::setData(role, value);
    }
    QListWidgetItem *clone() const override { return new RowItem(*this); }

    RowTextStore *store() const { return store_; }
    QByteArrayView utf8() const { return QByteArrayView(text_, length_); }

private:
    RowTextStore *store_;
    const char *text_;
    qsizetype length_;
};

const RowItem *storedItem(const QListWidgetItem *item)
{
    if (!item || item->type() != rowItemType)
        return nullptr;
    auto *row = static_cast<const RowItem *>(item);
    return row->store() ? row : nullptr;
}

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

// Puts `items` into an empty `list`. One reset afterwards stands for a notice per row, which
// costs more than the rest of the listing at 100,000s of rows.
void placeItems(QListWidget *list, std::vector<QListWidgetItem *> &items)
{
    {
        const QSignalBlocker quiet(list->model());
        for (QListWidgetItem *&item : items) {
            list->addItem(item);
            item = nullptr;
        }
    }
    list->reset();
}

// Takes every item out of `list`, last first, without a notice for each.
std::vector<QListWidgetItem *> takeItems(QListWidget *list)
{
    list->selectionModel()->clear(); // with its notices, as clearing the list gives
    std::vector<QListWidgetItem *> items(size_t(list->count()));
    {
        const QSignalBlocker quiet(list->model());
        for (int i = list->count() - 1; i >= 0; --i)
            items[size_t(i)] = list->takeItem(i);
    }
    list->reset();
    return items;
}
} // namespace

RowBatch::RowBatch() : store_(new RowTextStore)
{
    store_->retain();
}

RowBatch::RowBatch(RowBatch &&other) noexcept
    : store_(std::exchange(other.store_, nullptr)), rows_(std::move(other.rows_)),
      companions_(std::move(other.companions_))
{
}

RowBatch &RowBatch::operator=(RowBatch &&other) noexcept
{
    std::swap(store_, other.store_);
    std::swap(rows_, other.rows_);
    std::swap(companions_, other.companions_);
    return *this;
}

RowBatch::~RowBatch()
{
    for (auto *items : {&rows_, &companions_})
        for (QListWidgetItem *item : *items)
            delete item;
    if (store_)
        store_->release();
}

void RowBatch::reserve(qsizetype count)
{
    rows_.reserve(size_t(count));
    companions_.reserve(size_t(count));
}

void RowBatch::append(QStringView row, QStringView companion)
{
    if (!store_) {
        store_ = new RowTextStore;
        store_->retain();
    }
    rows_.push_back(new RowItem(store_, store_->add(row)));
    companions_.push_back(new RowItem(store_, store_->add(companion)));
}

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

void fillRows(QListWidget *rows, QListWidget *companions, RowBatch &&batch)
{
    for (auto [list, items] :
         {std::pair{rows, &batch.rows_}, std::pair{companions, &batch.companions_}}) {
        list->setUpdatesEnabled(false);
        list->clear();
        placeItems(list, *items);
        list->setUpdatesEnabled(true);
    }
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    texts.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

namespace {
// Ascending order of `items` by their texts. Rows not made here (none are expected) are
// compared through a copy of their text.
std::vector<int> itemOrder(const std::vector<QListWidgetItem *> &items, RowOrder order)
{
    const size_t count = items.size();
    const bool allStored = std::all_of(items.begin(), items.end(), storedItem);
    std::vector<QByteArrayView> copies;
    std::unique_ptr<RowTextStore, void (*)(RowTextStore *)> spare(
        nullptr, [](RowTextStore *store) { store->release(); });
    if (!allStored) {
        spare.reset(new RowTextStore);
        spare->retain();
        copies.reserve(count);
        for (const QListWidgetItem *item : items) {
            const RowItem *stored = storedItem(item);
            copies.push_back(stored ? stored->utf8() : spare->add(item->text()));
        }
    }
    const auto text = [&](size_t i) {
        return allStored ? static_cast<const RowItem *>(items[i])->utf8() : copies[i];
    };
    // Ties go by position, which makes the order stable without a stable sort's buffer.
    std::vector<int> indices(count);
    if (order == RowOrder::Name) {
        struct Key
        {
            const char *text;
            quint32 length;
            quint32 index;
        };
        std::vector<Key> keys(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = {text(i).data(), quint32(text(i).size()), quint32(i)};
        std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
            const int c = utf16Compare({a.text, a.length}, {b.text, b.length});
            return c < 0 || (c == 0 && a.index < b.index);
        });
        for (size_t i = 0; i < count; ++i)
            indices[i] = int(keys[i].index);
    } else {
        std::vector<std::pair<qint64, int>> keys(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = {sizeField(text(i)), int(i)};
        std::sort(keys.begin(), keys.end());
        for (size_t i = 0; i < count; ++i)
            indices[i] = keys[i].second;
    }
    return indices;
}

void permute(std::vector<QListWidgetItem *> &items, const std::vector<int> &order)
{
    std::vector<QListWidgetItem *> arranged(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        arranged[i] = items[size_t(order[i])];
    items.swap(arranged);
}
} // namespace

void sortRows(QListWidget *rows, QListWidget *companions, RowOrder order)
{
    for (QListWidget *list : {rows, companions})
        list->setUpdatesEnabled(false);
    // Rearranging the items in place of rebuilding them keeps the memory of a second listing
    // out of the way.
    std::vector<QListWidgetItem *> rowItems = takeItems(rows);
    std::vector<QListWidgetItem *> companionItems = takeItems(companions);
    // A companion list shorter than the rows (never expected) gives empty entries; entries
    // beyond the rows (never expected either) have no row to travel with.
    for (size_t i = rowItems.size(); i < companionItems.size(); ++i)
        delete companionItems[i];
    companionItems.resize(rowItems.size(), nullptr);
    for (QListWidgetItem *&item : companionItems)
        if (!item)
            item = new QListWidgetItem;

    const std::vector<int> indices = itemOrder(rowItems, order);
    permute(rowItems, indices);
    permute(companionItems, indices);
    placeItems(rows, rowItems);
    placeItems(companions, companionItems);
    for (QListWidget *list : {rows, companions})
        list->setUpdatesEnabled(true);
}

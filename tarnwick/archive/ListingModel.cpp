#include "tarnwick/archive/ListingModel.h"

#include "engine/EntryTable.h"
#include "tarnwick/archive/Listing.h"

#include <numeric>
#include <utility>

ListingModel::ListingModel(QObject *parent) : QAbstractListModel(parent) {}

ListingModel::~ListingModel() = default;

void ListingModel::setTable(std::shared_ptr<const EntryTable> table)
{
    std::vector<int> order(table ? std::size_t(table->size()) : 0);
    std::iota(order.begin(), order.end(), 0);
    setTable(std::move(table), std::move(order));
}

void ListingModel::setTable(std::shared_ptr<const EntryTable> table, std::vector<int> order)
{
    // One reset stands for a notice per row, which would cost more than the listing itself.
    beginResetModel();
    table_ = std::move(table);
    order_ = table_ ? std::move(order) : std::vector<int>();
    endResetModel();
}

void ListingModel::sortRows(RowOrder order)
{
    if (!table_)
        return;
    std::vector<int> rows = order_;
    sortTableRows(*table_, rows, order);
    // Rearranged rows start unselected, as a fresh listing does.
    setTable(table_, std::move(rows));
}

QString ListingModel::rowText(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return tableRowText(*table_, order_[std::size_t(row)]);
}

QString ListingModel::companion(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return table_->storedName(order_[std::size_t(row)]).toString();
}

QStringList ListingModel::rowTexts() const
{
    QStringList texts;
    texts.reserve(count());
    char16_t buffer[rowCapacity];
    for (const int entry : order_)
        texts.append(QString::fromUtf16(buffer, writeTableRow(*table_, entry, buffer)));
    return texts;
}

int ListingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ListingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return rowText(index.row());
    case CompanionRole:
        return companion(index.row());
    default:
        return QVariant();
    }
}

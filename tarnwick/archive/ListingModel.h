#pragma once

#include "tarnwick/archive/RowList.h"

#include <QAbstractListModel>
#include <QStringList>

#include <memory>
#include <vector>

class EntryTable;

/// The rows of an archive window over the archive's entry table: row i shows entry order[i],
/// its text made when asked for, and carries that entry's stored name (the companion). The
/// window holds the table and one number per row, nothing per row besides.
class ListingModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    /// The stored name of a row's entry, as a QString.
    static constexpr int CompanionRole = Qt::UserRole + 1;

    explicit ListingModel(QObject *parent = nullptr);
    ~ListingModel() override;

    /// Shows `table`'s entries in the archive's order (none for a null table).
    void setTable(std::shared_ptr<const EntryTable> table);
    /// Shows the entries `order` names (each a number of `table`'s entries), in that order.
    void setTable(std::shared_ptr<const EntryTable> table, std::vector<int> order);
    void clear() { setTable(nullptr); }
    const std::shared_ptr<const EntryTable> &table() const { return table_; }
    /// The entry number each row shows.
    const std::vector<int> &order() const { return order_; }

    /// Rearranges the rows by their texts or sizes, equal rows keeping their places.
    void sortRows(RowOrder order);

    int count() const { return int(order_.size()); }
    QString rowText(int row) const;
    QString companion(int row) const;
    /// Every row's text, in order.
    QStringList rowTexts() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const EntryTable> table_;
    std::vector<int> order_;
};

#pragma once

#include <QItemSelectionModel>
#include <QListView>
#include <QStringList>

#include <vector>

class ListingModel;

/// An archive window's list: a view over its own ListingModel, asked by row number.
class ListingView final : public QListView
{
    Q_OBJECT
public:
    explicit ListingView(QWidget *parent = nullptr);

    ListingModel *listing() const { return listing_; }

    int count() const;
    QString rowText(int row) const;
    /// The stored name of the row's entry.
    QString companion(int row) const;
    /// Every row's text, in order.
    QStringList rowTexts() const;
    /// Back to no rows.
    void clear();

    /// The focused row; -1 for none.
    int currentRow() const;
    void setCurrentRow(
        int row, QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect);
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    /// The selected rows, ascending, each once.
    std::vector<int> selectedRows() const;
    int selectedCount() const;

private:
    ListingModel *listing_;
};

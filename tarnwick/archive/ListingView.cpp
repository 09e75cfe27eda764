#include "tarnwick/archive/ListingView.h"

#include "tarnwick/archive/ListingModel.h"

#include <algorithm>

namespace {
// The selection's rows as ascending, disjoint [top, bottom] spans: ranges of a selection may
// overlap after a toggle.
std::vector<std::pair<int, int>> selectedSpans(const QItemSelectionModel *selection)
{
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange &range : selection->selection())
        if (range.isValid())
            spans.emplace_back(range.top(), range.bottom());
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto &span : spans) {
        if (!merged.empty() && span.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}
} // namespace

ListingView::ListingView(QWidget *parent) : QListView(parent), listing_(new ListingModel(this))
{
    setModel(listing_);
}

int ListingView::count() const
{
    return listing_->count();
}

QString ListingView::rowText(int row) const
{
    return listing_->rowText(row);
}

QString ListingView::companion(int row) const
{
    return listing_->companion(row);
}

QStringList ListingView::rowTexts() const
{
    return listing_->rowTexts();
}

void ListingView::clear()
{
    listing_->clear();
}

int ListingView::currentRow() const
{
    return currentIndex().row();
}

void ListingView::setCurrentRow(int row, QItemSelectionModel::SelectionFlags command)
{
    selectionModel()->setCurrentIndex(listing_->index(row), command);
}

bool ListingView::isRowSelected(int row) const
{
    return selectionModel()->isSelected(listing_->index(row));
}

void ListingView::setRowSelected(int row, bool selected)
{
    selectionModel()->select(listing_->index(row), selected ? QItemSelectionModel::Select
                                                            : QItemSelectionModel::Deselect);
}

std::vector<int> ListingView::selectedRows() const
{
    std::vector<int> rows;
    for (const auto &[top, bottom] : selectedSpans(selectionModel()))
        for (int row = top; row <= bottom; ++row)
            rows.push_back(row);
    return rows;
}

int ListingView::selectedCount() const
{
    int selected = 0;
    for (const auto &[top, bottom] : selectedSpans(selectionModel()))
        selected += bottom - top + 1;
    return selected;
}

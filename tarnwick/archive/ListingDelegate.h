#pragma once

#include <QStyledItemDelegate>

#include <vector>

/// Draws a tab-separated row with each field starting at its stop (pixels from the row's left),
/// so the fields line up under the window's column captions. The item's text stays the row.
class ListingDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ListingDelegate(std::vector<int> stops, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    std::vector<int> stops_;
};

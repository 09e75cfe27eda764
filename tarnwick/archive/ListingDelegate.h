#pragma once

#include <QStringView>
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

    /// The text drawn for field `column` (0 = name) in `room` pixels. Digits are never cut: a
    /// size (fields 2 and 3) too wide for its column is shown in the smallest unit of KB, MB,
    /// GB and TB that fits, rounded to a whole number; when none fits, in TB all the same.
    static QString fittedField(int column, QStringView field, const QFontMetrics &metrics,
                               int room);

private:
    std::vector<int> stops_;
};

#include "tarnwick/archive/ListingDelegate.h"

#include <QApplication>
#include <QPainter>

ListingDelegate::ListingDelegate(std::vector<int> stops, QObject *parent)
    : QStyledItemDelegate(parent), stops_(std::move(stops))
{
}

void ListingDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString row = opt.text;
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(
        opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                          selected ? QPalette::HighlightedText : QPalette::Text));
    const QList<QStringView> fields = QStringView(row).split(QChar(9));
    for (int i = 0; i < fields.size(); ++i) {
        const int left = i < int(stops_.size()) ? stops_[i] : stops_.back();
        const int right = i + 1 < int(stops_.size()) ? stops_[i + 1] : opt.rect.width();
        const QRect cell(opt.rect.left() + left, opt.rect.top(), right - left - 2,
                         opt.rect.height());
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          fields[i].toString().trimmed());
    }
    painter->restore();
}

#include "tarnwick/archive/ListingDelegate.h"

#include "tarnwick/archive/ArchiveTexts.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace {
constexpr int sizeField = 2;
constexpr int packedField = 3;
} // namespace

ListingDelegate::ListingDelegate(std::vector<int> stops, QObject *parent)
    : QStyledItemDelegate(parent), stops_(std::move(stops))
{
}

QString ListingDelegate::fittedField(int column, QStringView field, const QFontMetrics &metrics,
                                     int room)
{
    const QString plain = field.trimmed().toString();
    if ((column != sizeField && column != packedField) || metrics.horizontalAdvance(plain) <= room)
        return plain;
    bool number = false;
    const double bytes = plain.toDouble(&number);
    if (!number)
        return plain;
    const QString units[] = {ArchiveText::unitKB(), ArchiveText::unitMB(), ArchiveText::unitGB(),
                             ArchiveText::unitTB()};
    QString text;
    double scaled = bytes;
    for (const QString &unit : units) {
        scaled /= 1024;
        text = QString::number(qint64(std::llround(scaled))) + unit;
        if (metrics.horizontalAdvance(text) <= room)
            break;
    }
    return text;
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
        const QString text = fittedField(i, fields[i], painter->fontMetrics(), cell.width());
        // A text that still does not fit runs on rather than lose characters.
        painter->drawText(
            cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
    }
    painter->restore();
}

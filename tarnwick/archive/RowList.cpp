#include "tarnwick/archive/RowList.h"

#include <QListWidget>

#include <algorithm>
#include <numeric>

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

void fillRows(QListWidget *rows, QListWidget *companions, const QStringList &rowTexts,
              const QStringList &companionTexts)
{
    for (auto [list, texts] :
         {std::pair{rows, &rowTexts}, std::pair{companions, &companionTexts}}) {
        list->setUpdatesEnabled(false);
        list->clear();
        list->addItems(*texts);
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

void sortRows(QListWidget *rows, QListWidget *companions, RowOrder order)
{
    const QStringList rowTexts = itemTexts(rows);
    const QStringList companionTexts = itemTexts(companions);
    const std::vector<int> indices = sortedRowOrder(rowTexts, order);
    QStringList sortedRows, sortedCompanions;
    sortedRows.reserve(rowTexts.size());
    sortedCompanions.reserve(rowTexts.size());
    for (int i : indices) {
        sortedRows.append(rowTexts[i]);
        // A companion list shorter than the rows (never expected) gives empty entries.
        sortedCompanions.append(companionTexts.value(i));
    }
    fillRows(rows, companions, sortedRows, sortedCompanions);
}

#pragma once

#include <QStringList>

#include <vector>

class QListWidget;

/// The two rearranging orders of the Sort menu.
enum class RowOrder { Name, Size };

/// The numeric value of a row's size field (the text after its second tab).
qint64 rowSizeField(const QString &row);

/// Row indices in ascending order: by whole row text (character codes) or by size field.
std::vector<int> sortedRowOrder(const QStringList &rows, RowOrder order);

/// Replaces the rows of `rows` and the entries of `companions` in one go, redraw off meanwhile.
void fillRows(QListWidget *rows, QListWidget *companions, const QStringList &rowTexts,
              const QStringList &companionTexts);

/// All item texts of a list, in order.
QStringList itemTexts(const QListWidget *list);

/// Rearranges `rows` into `order`, moving each entry of `companions` with its row.
void sortRows(QListWidget *rows, QListWidget *companions, RowOrder order);

#pragma once

#include <QStringList>

#include <vector>

class EntryTable;

/// The two rearranging orders of the Sort menu.
enum class RowOrder { Name, Size };

/// The numeric value of a row's size field (the text after its second tab).
qint64 rowSizeField(const QString &row);

/// Row indices in ascending order: by whole row text (character codes) or by size field.
std::vector<int> sortedRowOrder(const QStringList &rows, RowOrder order);

/// Rearranges `rows` (entry numbers of `table`, as shown) into `order` by the entries' display
/// rows, as sortedRowOrder orders those texts; rows that compare equal keep their places.
void sortTableRows(const EntryTable &table, std::vector<int> &rows, RowOrder order);

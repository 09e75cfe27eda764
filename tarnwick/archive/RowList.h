#pragma once

#include <vector>

class EntryTable;

/// The two rearranging orders of the Sort menu.
enum class RowOrder { Name, Size };

/// Rearranges `rows` (entry numbers of `table`, as shown) into `order` by the entries' display
/// rows: by whole row text (character codes) or by the size field (the number after the second
/// tab); rows that compare equal keep their places.
void sortTableRows(const EntryTable &table, std::vector<int> &rows, RowOrder order);

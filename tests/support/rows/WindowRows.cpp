#include "WindowRows.h"

#include "engine/CentralDirectory.h"
#include "engine/EntryTable.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ListingModel.h"

#include <QItemSelection>

#include <algorithm>
#include <numeric>

QStringList rowTexts(const Form1 *window)
{
    return window->List1->rowTexts();
}

QStringList companions(const Form1 *window)
{
    QStringList names;
    for (int row = 0; row < window->List1->count(); ++row)
        names.append(window->List1->companion(row));
    return names;
}

void selectRows(Form1 *window, const QList<int> &rows)
{
    ListingView *list = window->List1;
    QItemSelection chosen;
    for (int row : rows)
        chosen.select(list->model()->index(row, 0), list->model()->index(row, 0));
    list->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty())
        list->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
}

std::shared_ptr<const EntryTable> madeTable(const QList<MadeEntry> &entries)
{
    CentralDirectory directory;
    for (const MadeEntry &made : entries)
        directory.names += made.name.toUtf8();
    qsizetype at = 0;
    for (const MadeEntry &made : entries) {
        const qsizetype length = made.name.toUtf8().size();
        CdEntry entry;
        entry.rawName = QByteArray::fromRawData(directory.names.constData() + at, length);
        at += length;
        entry.flags = 0x0800; // UTF-8 names
        entry.uncompressedSize = std::uint64_t(made.size);
        entry.compressedSize = std::uint64_t(made.packed);
        entry.method = std::uint16_t(made.method);
        entry.dosDate = made.dosDate;
        entry.dosTime = made.dosTime;
        directory.entries.push_back(entry);
    }
    return EntryTable::make(directory);
}

void showEntries(Form1 *window, const QStringList &names)
{
    QList<MadeEntry> entries;
    for (const QString &name : names)
        entries.append({name});
    window->List1->listing()->setTable(madeTable(entries));
}

void renameRowEntry(Form1 *window, int row, const QString &name)
{
    ListingModel *listing = window->List1->listing();
    const EntryTable &table = *listing->table();
    QList<MadeEntry> entries;
    for (qsizetype i = 0; i < table.size(); ++i)
        entries.append({table.storedName(i).toString(), table.uncompressedSize(i),
                        table.compressedSize(i), table.method(i), table.dosDate(i),
                        table.dosTime(i)});
    entries[listing->order()[std::size_t(row)]].name = name;
    const std::vector<int> selected = window->List1->selectedRows();
    const int current = window->List1->currentRow();
    listing->setTable(madeTable(entries), listing->order());
    selectRows(window, QList<int>(selected.begin(), selected.end()));
    window->List1->setCurrentRow(current, QItemSelectionModel::NoUpdate);
}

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

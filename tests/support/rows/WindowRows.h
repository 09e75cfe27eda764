#pragma once

// An archive window's rows as tests read and set them.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "tarnwick/archive/RowList.h"

class EntryTable;
class Form1;

/// Every row text of the window's list, in order.
QStringList rowTexts(const Form1 *window);
/// Every row's stored name, in order.
QStringList companions(const Form1 *window);
/// Selects exactly `rows` of the window's list, the focus on the first without changing that.
void selectRows(Form1 *window, const QList<int> &rows);

/// An entry of a made table.
struct MadeEntry
{
    QString name;
    qint64 size = 0;
    qint64 packed = 0;
    int method = 0;
    quint16 dosDate = 0;
    quint16 dosTime = 0;
};
/// A table of these entries, as a listing of an archive holding them gives it.
std::shared_ptr<const EntryTable> madeTable(const QList<MadeEntry> &entries);
/// Shows entries of these names (empty, stored) in the window's list, no archive behind them.
void showEntries(Form1 *window, const QStringList &names);
/// Names row `row`'s entry `name`, as rows listed before the archive changed would name it; the
/// rows keep their order, selection and focus.
void renameRowEntry(Form1 *window, int row, const QString &name);

/// The numeric value of a row's size field (the text after its second tab).
qint64 rowSizeField(const QString &row);
/// Row indices in the Sort menu's orders, worked out on the row texts themselves: by whole row
/// text (character codes) or by size field, equal rows keeping their places. The window's sort
/// over the entry table must agree with it.
std::vector<int> sortedRowOrder(const QStringList &rows, RowOrder order);

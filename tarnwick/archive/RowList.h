#pragma once

#include <QStringList>

#include <vector>

class QListWidget;
class QListWidgetItem;
class RowTextStore;

/// The two rearranging orders of the Sort menu.
enum class RowOrder { Name, Size };

/// The numeric value of a row's size field (the text after its second tab).
qint64 rowSizeField(const QString &row);

/// Row indices in ascending order: by whole row text (character codes) or by size field.
std::vector<int> sortedRowOrder(const QStringList &rows, RowOrder order);

/// Rows and their companion entries made for two lists but not yet in either. Their texts are
/// kept compactly in blocks the items share, so a listing of 100,000s of entries costs one small
/// item each and no text list on the side.
class RowBatch
{
public:
    RowBatch();
    RowBatch(RowBatch &&other) noexcept;
    RowBatch &operator=(RowBatch &&other) noexcept;
    RowBatch(const RowBatch &) = delete;
    RowBatch &operator=(const RowBatch &) = delete;
    ~RowBatch(); ///< deletes the items no list took

    void reserve(qsizetype count);
    /// Adds one row and the entry that travels with it.
    void append(QStringView row, QStringView companion);
    qsizetype size() const { return qsizetype(rows_.size()); }

private:
    friend void fillRows(QListWidget *, QListWidget *, RowBatch &&);

    RowTextStore *store_ = nullptr;
    std::vector<QListWidgetItem *> rows_;
    std::vector<QListWidgetItem *> companions_;
};

/// Replaces the rows of `rows` and the entries of `companions` in one go, redraw off meanwhile.
void fillRows(QListWidget *rows, QListWidget *companions, RowBatch &&batch);

/// All item texts of a list, in order.
QStringList itemTexts(const QListWidget *list);

/// Rearranges `rows` into `order`, moving each entry of `companions` with its row.
void sortRows(QListWidget *rows, QListWidget *companions, RowOrder order);

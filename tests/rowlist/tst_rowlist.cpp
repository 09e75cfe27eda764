// The window's rows over an entry table: texts as the row writer makes them, the sort orders of
// the row texts, companions moving with their rows, earlier orders kept among ties.
#include "WindowRows.h"

#include "engine/EntryTable.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/ListingModel.h"
#include "tarnwick/archive/RowList.h"

#include <QtTest>

namespace {
QString fromUcs4(std::initializer_list<char32_t> codes)
{
    const std::u32string text(codes);
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

QStringList rowsOf(const ListingModel &model)
{
    QStringList rows;
    for (int i = 0; i < model.count(); ++i) {
        const QModelIndex index = model.index(i);
        rows.append(model.data(index).toString());
        if (rows.last() != model.rowText(i))
            return {"rowText differs from the display role"};
    }
    return rows;
}

QStringList companionsOf(const ListingModel &model)
{
    QStringList names;
    for (int i = 0; i < model.count(); ++i)
        names.append(model.data(model.index(i), ListingModel::CompanionRole).toString());
    return names;
}

QList<MadeEntry> named(const QStringList &names)
{
    QList<MadeEntry> entries;
    for (int i = 0; i < names.size(); ++i)
        entries.append({names[i], 10 * i, i, 8, 0x5284, 0x9800});
    return entries;
}
} // namespace

class TestRowList : public QObject
{
    Q_OBJECT

private slots:
    void keepsTexts();
    void sortsAsStrings_data();
    void sortsAsStrings();
    void laterSortKeepsEarlierOrder();
};

void TestRowList::keepsTexts()
{
    const QList<MadeEntry> entries = {
        {"plain.txt", 3000, 1000, 8, 0x5284, 0x28C3},
        {"", 0, 0, 0, 0, 0},
        {QString::fromUtf8("dir/Grüße ЖЖ 中文.txt"), 5, 9, 12, 0x21, 0},
        {fromUcs4({U'a', 0x1F600, U'b'}), 1, 1, 99, 0xFFFF, 0xFFFF},
        {QString(300, QChar(0x263A)), 4'000'000'000'000, 1, 14, 0x5284, 0},
        {"tab\tin name", 7, 7, 0, 0, 0}};
    ListingModel model;
    model.setTable(madeTable(entries));
    QStringList expected, names;
    const auto table = madeTable(entries);
    for (qsizetype i = 0; i < table->size(); ++i) {
        expected.append(displayRow(entries[i].name, table->dateTimeText(i), entries[i].size,
                                   entries[i].packed, entries[i].method));
        names.append(entries[i].name);
    }
    QCOMPARE(rowsOf(model), expected);
    QCOMPARE(model.rowTexts(), expected);
    QCOMPARE(companionsOf(model), names);
    // A second table replaces the first; none leaves no rows.
    model.setTable(madeTable({{"again"}}));
    QCOMPARE(companionsOf(model), QStringList{"again"});
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    model.sortRows(RowOrder::Name);
    QCOMPARE(model.rowCount(), 0);
}

void TestRowList::sortsAsStrings_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("order");
    const int byName = int(RowOrder::Name), bySize = int(RowOrder::Size);
    QTest::newRow("ascii, prefixes, ties")
        << QStringList{"b", "a", "ab", "x/a", "b", "A", "Ab", "a b"} << byName;
    // UTF-16 order: a character above U+FFFF (surrogates) sorts before U+E000..U+FFFF.
    QTest::newRow("surrogates against high BMP")
        << QStringList{fromUcs4({U'x', 0xFFFD}),  fromUcs4({U'x', 0x10400}),
                       fromUcs4({U'x', 0xE000}),  fromUcs4({U'x', 0xD7FF}),
                       fromUcs4({U'x', 0x10000}), fromUcs4({U'x', 0x1F600})}
        << byName;
    QTest::newRow("accents and scripts")
        << QStringList{QString::fromUtf8("é"), "e", QString::fromUtf8("ж"),
                       QString::fromUtf8("ÿ"), "z", QString::fromUtf8("中"),
                       QString::fromUtf8("éa")}
        << byName;
    QTest::newRow("shortened names first")
        << QStringList{"z.txt", QString(30, 'q'), "1.txt", "d/" + QString(25, 'a')} << byName;
    QStringList twins;
    for (int i = 0; i < 12; ++i)
        twins.append(QStringLiteral("%1/Same.txt").arg(i % 3 ? "D" : "d"));
    // Equal shown names: the rest of the row decides, sizes compared as text.
    QTest::newRow("equal shown names") << twins << byName;
    QTest::newRow("tabs in names") << QStringList{"t\t9", "t", "t\t", "t\t10"} << byName;
    QTest::newRow("sizes, ties in place") << QStringList{"a", "b", "c", "d", "e"} << bySize;
    // A tab in a shown name moves the fields: the size field is then the date's digits or a
    // part of the name, as in the row text.
    QTest::newRow("sizes, tabs in names")
        << QStringList{"a\t5\t", "b", "c\t", "d\t\t7", "e\t1"} << bySize;
}

void TestRowList::sortsAsStrings()
{
    QFETCH(QStringList, names);
    QFETCH(int, order);
    QList<MadeEntry> entries = named(names);
    if (order == int(RowOrder::Size)) {
        const qint64 sizes[] = {100, 9, 10, 9, 0};
        for (int i = 0; i < entries.size(); ++i)
            entries[i].size = sizes[i % 5];
    }
    ListingModel model;
    model.setTable(madeTable(entries));
    const QStringList rows = model.rowTexts();
    QStringList expected, followers;
    for (int i : sortedRowOrder(rows, RowOrder(order))) {
        expected.append(rows[i]);
        followers.append(names[i]);
    }
    model.sortRows(RowOrder(order));
    QCOMPARE(rowsOf(model), expected);
    QCOMPARE(companionsOf(model), followers);
}

// Rows equal under a sort keep the order the window showed, not the archive's.
void TestRowList::laterSortKeepsEarlierOrder()
{
    ListingModel model;
    model.setTable(madeTable({{"c", 5}, {"b", 7}, {"a", 5}, {"d", 7}, {"e", 1}, {"x/a", 5}}));
    model.sortRows(RowOrder::Name);
    model.sortRows(RowOrder::Size);
    QCOMPARE(companionsOf(model), (QStringList{"e", "a", "x/a", "c", "b", "d"}));
    model.sortRows(RowOrder::Name);
    QCOMPARE(companionsOf(model), (QStringList{"a", "x/a", "b", "c", "d", "e"}));
}

QTEST_MAIN(TestRowList)
#include "tst_rowlist.moc"

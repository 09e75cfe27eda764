// Rows kept in shared text blocks: texts as given, the sort orders of plain strings, companions
// moving with their rows, edits of a kept text.
#include "tarnwick/archive/RowList.h"

#include <QListWidget>
#include <QtTest>

#include <algorithm>
#include <numeric>

namespace {
void fill(QListWidget &rows, QListWidget &companions, const QStringList &texts)
{
    RowBatch batch;
    for (int i = 0; i < texts.size(); ++i)
        batch.append(texts[i], QString::number(i));
    fillRows(&rows, &companions, std::move(batch));
}

QString fromUcs4(std::initializer_list<char32_t> codes)
{
    const std::u32string text(codes);
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}
} // namespace

class TestRowList : public QObject
{
    Q_OBJECT

private slots:
    void keepsTexts();
    void sortsAsStrings_data();
    void sortsAsStrings();
    void editedTextStays();
};

void TestRowList::keepsTexts()
{
    const QStringList texts = {"plain\t1\t2", "", QString::fromUtf8("grüße\tЖ\t中文"),
                               fromUcs4({U'a', 0x1F600, U'b'}), QString(100'000, QChar(0x263A))};
    QListWidget rows, companions;
    fill(rows, companions, texts);
    QCOMPARE(itemTexts(&rows), texts);
    QCOMPARE(itemTexts(&companions), (QStringList{"0", "1", "2", "3", "4"}));
    // A second fill replaces the first, and items outlive the batch that made them.
    fill(rows, companions, {"again"});
    QCOMPARE(itemTexts(&rows), QStringList{"again"});
    QCOMPARE(companions.count(), 1);
}

void TestRowList::sortsAsStrings_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("order");
    const int byName = int(RowOrder::Name), bySize = int(RowOrder::Size);
    QTest::newRow("ascii, prefixes, ties")
        << QStringList{"b\t\t5", "a\t\t5", "ab", "a", "b\t\t5", "a\t\t5", "A"} << byName;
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
    QTest::newRow("sizes as numbers, ties in place")
        << QStringList{"a\td\t100\t", "b\td\t9\t", "c\td\t10", "d\td\t9", "e", "f\td\tx"} << bySize;
}

void TestRowList::sortsAsStrings()
{
    QFETCH(QStringList, rows);
    QFETCH(int, order);
    QListWidget list, companions;
    fill(list, companions, rows);
    list.item(0)->setSelected(true);
    std::vector<int> expected(size_t(rows.size()));
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return order == int(RowOrder::Name) ? rows[a] < rows[b]
                                            : rowSizeField(rows[a]) < rowSizeField(rows[b]);
    });

    sortRows(&list, &companions, RowOrder(order));
    QStringList sorted, followers;
    for (int i : expected) {
        sorted.append(rows[i]);
        followers.append(QString::number(i));
    }
    QCOMPARE(itemTexts(&list), sorted);
    QCOMPARE(itemTexts(&companions), followers);
    // Rearranged rows start unselected, as a fresh listing does.
    QVERIFY(list.selectedItems().isEmpty());
}

void TestRowList::editedTextStays()
{
    QListWidget rows, companions;
    fill(rows, companions, {"first", "second"});
    rows.item(1)->setText("changed");
    std::unique_ptr<QListWidgetItem> copy(rows.item(0)->clone());
    fill(rows, companions, {"other"}); // the copy keeps its text when the list lets go of it
    QCOMPARE(copy->text(), "first");
    rows.addItem(copy.release());
    rows.item(1)->setText("edited");
    sortRows(&rows, &companions, RowOrder::Name);
    QCOMPARE(itemTexts(&rows), (QStringList{"edited", "other"}));
    QCOMPARE(itemTexts(&companions), (QStringList{"", "0"}));
}

QTEST_MAIN(TestRowList)
#include "tst_rowlist.moc"

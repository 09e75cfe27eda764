/*
 * Checks the pointer functions and the twips conversions against what Qt reports. The application
 * pointer is judged by Qt's stack of override cursors, which is shared by the whole process, so
 * cleanup() resets the pointer code and empties the stack after each test or data row. Codes reach
 * the application tests as plain integers, and the conversions are tried in both directions at 15
 * twips to a pixel.
 */
#include "platform/Pointer.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>

class TestPointer : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void applicationPointer_data();
    void applicationPointer();
    void othersOverrideIsLeftAlone();
    void windowPointer();
    void twipsToPixels_data();
    void twipsToPixels();
    void rectFromTwips();

private:
    static int overrideDepth();
};

// Counts the override cursors in force by taking them off (the test owns the stack).
int TestPointer::overrideDepth()
{
    int depth = 0;
    // The cap of 100 ends the loop even if the stack does not shrink. Counting empties the stack,
    // so it has to be a test's last look at the cursor.
    while (QApplication::overrideCursor() && depth < 100) {
        QApplication::restoreOverrideCursor();
        ++depth;
    }
    return depth;
}

void TestPointer::cleanup()
{
    // The default code comes first so that the pointer code gives up its own override; what is
    // left was set by the test itself and is popped next.
    setApplicationPointer(Pointer::Default);
    overrideDepth();
}

void TestPointer::applicationPointer_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("shape");
    QTest::newRow("hourglass") << QList<int>{11} << 1 << int(Qt::WaitCursor);
    // A shape of -1 means no override is expected, and the shape check is skipped.
    QTest::newRow("hourglass then default") << QList<int>{11, 0} << 0 << -1;
    // Repeats must not stack up: were each 11 to push a cursor, the one 0 would leave two behind.
    QTest::newRow("repeated hourglass then default") << QList<int>{11, 11, 11, 0} << 0 << -1;
    QTest::newRow("default alone") << QList<int>{0, 0} << 0 << -1;
    QTest::newRow("hourglass, other, default") << QList<int>{11, 13, 0} << 0 << -1;
    QTest::newRow("changed code replaces") << QList<int>{11, 13} << 1 << int(Qt::BusyCursor);
}

void TestPointer::applicationPointer()
{
    QFETCH(QList<int>, codes);
    QFETCH(int, depth);
    QFETCH(int, shape);
    for (int code : codes)
        setApplicationPointer(code);
    // The leading :: reaches the function under test; the plain name would find this slot.
    QCOMPARE(::applicationPointer(), codes.constLast());
    if (shape >= 0) {
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(int(QApplication::overrideCursor()->shape()), shape);
    }
    QCOMPARE(overrideDepth(), depth);
}

void TestPointer::othersOverrideIsLeftAlone()
{
    QApplication::setOverrideCursor(Qt::CrossCursor);
    // With no override of its own in force, the default code must not pop the cross cursor.
    setApplicationPointer(Pointer::Default);
    setApplicationPointer(Pointer::Hourglass);
    setApplicationPointer(Pointer::Default);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QCOMPARE(overrideDepth(), 1);
}

void TestPointer::windowPointer()
{
    QWidget window;
    QCOMPARE(::windowPointer(&window), int(Pointer::Default));
    setWindowPointer(&window, Pointer::Hourglass);
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(::windowPointer(&window), int(Pointer::Hourglass));
    setWindowPointer(&window, Pointer::Default);
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(::windowPointer(&window), int(Pointer::Default));
    QVERIFY(!QApplication::overrideCursor());
}

void TestPointer::twipsToPixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("under half") << 7 << 0;
    QTest::newRow("over half") << 8 << 1;
    // -8 / 15 is about -0.53 and goes to the nearest pixel, -1; cutting off the fraction would
    // give 0.
    QTest::newRow("negative") << -8 << -1;
    QTest::newRow("window width") << 4110 << 274;
    QTest::newRow("not whole") << 8000 << 533;
}

void TestPointer::twipsToPixels()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(Twips::toPixels(twips), pixels);
    // The round trip starts from pixels because twips may lose a remainder: 8000 gives 533 pixels,
    // and those give 7995 twips.
    QCOMPARE(Twips::toPixels(Twips::fromPixels(pixels)), pixels);
}

void TestPointer::rectFromTwips()
{
    QCOMPARE(Twips::rectToPixels(300, 810, 4110, 600), QRect(20, 54, 274, 40));
    QCOMPARE(Twips::rectFromPixels(QRect(20, 54, 274, 40)), QRect(300, 810, 4110, 600));
}

QTEST_MAIN(TestPointer)
#include "tst_pointer.moc"

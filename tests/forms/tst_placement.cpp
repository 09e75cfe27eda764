// Placement arithmetic, the pointer target, and the About box's memory figures.
#include "tarnwick/forms/MemoryFigures.h"
#include "tarnwick/forms/Placement.h"

#include <QCursor>
#include <QDialog>
#include <QPushButton>
#include <QTest>

// Checks the form-placement arithmetic on plain numbers first, then on real windows, along with
// the memory percentages and digit grouping. The pure placement functions take twips, 15 to a
// pixel, and so do the tables; the widget tests work in pixels and convert where the two meet.
// QtTest runs each slot ending in _data before its namesake, which then runs once per row and
// fetches columns by name, so the names and types in both must agree. The slots share no members,
// so each one builds its own widgets and input.
class TestPlacement : public QObject
{
    Q_OBJECT
private slots:
    void overFrame_data();
    void overFrame();
    void screenRules();
    void roundHalfEven_data();
    void roundHalfEven();
    void pointerTarget_data();
    void pointerTarget();
    void widgetsFollowTheRules();
    void pointerMovesOntoButton();
    void meminfo();
    void thousands_data();
    void thousands();
};

void TestPlacement::overFrame_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QSizeF>("form");
    QTest::addColumn<QPointF>("expected");
    // The left edge is subtracted from the width: 1900, not the 3700 that would centre it.
    QTest::newRow("frame away from the corner")
        << QRectF(1200, 0, 9000, 6000) << QSizeF(4000, 2000) << QPointF(1900, 2000);
    // With left and top at zero the rule is ordinary centring: (9000 - 4000) / 2 = 2500 and (6000
    // - 2000) / 2 = 2000.
    QTest::newRow("frame at the corner centres")
        << QRectF(0, 0, 9000, 6000) << QSizeF(4000, 2000) << QPointF(2500, 2000);
    // The top is subtracted from the height too: (6000 - 900 - 2000) / 2 = 1550.
    QTest::newRow("top behaves like left")
        << QRectF(0, 900, 9000, 6000) << QSizeF(4000, 2000) << QPointF(2500, 1550);
    // (8000 - 6000 - 4000) / 2 = -1000. The result is not clamped to zero, so a form may start
    // left of the screen.
    QTest::newRow("form wider than the rest goes negative")
        << QRectF(6000, 0, 8000, 6000) << QSizeF(4000, 2000) << QPointF(-1000, 2000);
}

void TestPlacement::overFrame()
{
    QFETCH(QRectF, frame);
    QFETCH(QSizeF, form);
    QFETCH(QPointF, expected);
    QCOMPARE(Placement::overFrame(frame, form), expected);
}

void TestPlacement::screenRules()
{
    const QSizeF screen(19200, 10800);
    QCOMPARE(Placement::centred(screen, QSizeF(4000, 3000)), QPointF(7600, 3900));
    // Horizontally this is centred, but the top is a sixth of the screen height, 10800 / 6 = 1800,
    // not a share of the space left over.
    QCOMPARE(Placement::upperScreen(screen, QSizeF(4000, 3000)), QPointF(7600, 1800));
    // A fixed offset of 4300 and 2100 twips is added to the frame's corner; its width and height
    // play no part.
    QCOMPARE(Placement::offsetFromFrame(QRectF(1200, 600, 9000, 6000)), QPointF(5500, 2700));
}

void TestPlacement::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    // Ties go to the even neighbour, so 2.5 gives 2 while 1.5 also gives 2. Rounding halves away
    // from zero would give 3 here.
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("2.4") << 2.4 << 2;
    QTest::newRow("2.6") << 2.6 << 3;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("-2.6") << -2.6 << -3;
}

void TestPlacement::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(Placement::roundHalfEven(value), expected);
}

void TestPlacement::pointerTarget_data()
{
    QTest::addColumn<QPointF>("form");
    QTest::addColumn<QRectF>("button");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<QPoint>("expected");
    // Form2's OK: x = 1500 + 3240 + 547.5 + 60 = 5347.5 twips = 356.5 px -> 356;
    // y = 1500 + 480 + 187.5 + 300 = 2467.5 twips = 164.5 px -> 164.
    QTest::newRow("halves down to even")
        << QPointF(1500, 1500) << QRectF(3240, 480, 1095, 375) << 60 << 300 << QPoint(356, 164);
    // 15 twips further right and lower: 357.5 -> 358, 165.5 -> 166.
    QTest::newRow("halves up to even")
        << QPointF(1515, 1515) << QRectF(3240, 480, 1095, 375) << 60 << 300 << QPoint(358, 166);
    // Form3 at activation: (1500 + 540 + 547.5 + 60) / 15 = 176.5 -> 176, dy 360 -> 339.
    QTest::newRow("Form3 dy 360") << QPointF(1500, 1500) << QRectF(540, 3045, 1095, 360) << 60
                                  << 360 << QPoint(176, 339);
    // frmExtended: dx 0 -> (0 + 420 + 547.5) / 15 = 64.5 -> 64.
    QTest::newRow("frmExtended dx 0")
        << QPointF(0, 0) << QRectF(420, 2880, 1095, 375) << 0 << 300 << QPoint(64, 224);
}

void TestPlacement::pointerTarget()
{
    QFETCH(QPointF, form);
    QFETCH(QRectF, button);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(QPoint, expected);
    QCOMPARE(Placement::pointerTarget(form, button, dx, dy), expected);
}

void TestPlacement::widgetsFollowTheRules()
{
    // Declared before the dialog so that it is destroyed after it. A parent widget deletes its
    // remaining children, which must not happen to one on the stack.
    QWidget frame;
    frame.setGeometry(80, 40, 600, 400); // twips 1200, 600, 9000, 6000
    frame.show();
    // Window decorations are known only once the window is really shown, so frameGeometry() is
    // read after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QRect outer = frame.frameGeometry();

    QDialog dialog(&frame);
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QSize size = dialog.frameGeometry().size();

    // The same rule in pixels. Without decorations this expects (600 - 80 - 300) / 2 = 110 and
    // (400 - 40 - 200) / 2 = 80, used as a screen position and not relative to the frame.
    placeOverFrame(&dialog);
    QCOMPARE(dialog.frameGeometry().topLeft(),
             QPoint((outer.width() - outer.left() - size.width()) / 2,
                    (outer.height() - outer.top() - size.height()) / 2));

    placeOffsetFromFrame(&dialog);
    QCOMPARE(dialog.frameGeometry().topLeft(),
             outer.topLeft() + QPoint(287, 140)); // 4300 / 15 = 286.67, 2100 / 15

    const QSize screen = dialog.screen()->geometry().size();
    centreOnScreen(&dialog);
    QCOMPARE(dialog.frameGeometry().topLeft(),
             QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2));
    placeUpperScreen(&dialog);
    // Dividing by 6.0 keeps the fraction for the rounding: a height of 800 gives 133.33, hence
    // 133.
    QCOMPARE(dialog.frameGeometry().y(), Placement::roundHalfEven(screen.height() / 6.0));
}

void TestPlacement::pointerMovesOntoButton()
{
    QDialog dialog;
    dialog.resize(304, 115);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // In twips this is 3240, 480, 1095, 375, the same button as in the first pointerTarget rows.
    ok->setGeometry(216, 32, 73, 25);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.move(100, 100);

    // Probes whether the platform obeys setPos, and parks the pointer away from the button so the
    // later check cannot pass by accident.
    QCursor::setPos(1, 1);
    if (QCursor::pos() != QPoint(1, 1))
        QSKIP("this platform does not let a program move the pointer");
    movePointerToButton(&dialog, ok, 60, 300);
    QVERIFY(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()).contains(QCursor::pos()));
    // The offsets allow for a 60-twip border and a 300-twip title bar outside the client area:
    // (1500 - 60 + 3240 + 547.5 + 60) / 15 = 352.5 -> 352 where the form has no frame at all.
    if (dialog.frameGeometry() == dialog.geometry())
        QCOMPARE(QCursor::pos(), QPoint(352, 144));
}

void TestPlacement::meminfo()
{
    const QByteArray text = "MemTotal:       16384000 kB\n"
                            "MemFree:         1000000 kB\n"
                            "MemAvailable:    4096000 kB\n"
                            "Buffers:          200000 kB\n";
    // MemAvailable wins over MemFree: (16384000 - 4096000) / 16384000 is 75%, whereas MemFree
    // would give about 94%.
    MemoryFigures figures = parseMeminfo(text);
    QCOMPARE(figures.totalBytes, quint64(16384000) * 1024);
    QCOMPARE(figures.percentInUse, 75);

    // Without MemAvailable the free memory stands in.
    figures = parseMeminfo("MemTotal: 1000 kB\nMemFree: 250 kB\n");
    QCOMPARE(figures.percentInUse, 75);

    // Lines without a colon, with an empty key or with a non-numeric value are tolerated. The
    // total stays 0, and the percentage must then be 0 with no division by it.
    figures = parseMeminfo("garbage\n:\nMemTotal: x kB\n");
    QCOMPARE(figures.totalBytes, quint64(0));
    QCOMPARE(figures.percentInUse, 0);

    // Reads the running machine, so only a positive total can be expected.
    QVERIFY(systemMemoryFigures().totalBytes > 0);
}

void TestPlacement::thousands_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QString>("expected");
    // Values are padded with zeros to at least five digits before grouping, so 0 becomes 00,000
    // and 512 becomes 00,512.
    QTest::newRow("zero") << quint64(0) << "00,000";
    QTest::newRow("three digits") << quint64(512) << "00,512";
    QTest::newRow("five digits") << quint64(12345) << "12,345";
    QTest::newRow("six digits") << quint64(123456) << "123,456";
    QTest::newRow("eight digits") << quint64(16384000) << "16,384,000";
    // This is 2 to the power 33; cut to 32 bits it would come out as zero.
    QTest::newRow("beyond 32 bits") << quint64(8589934592ULL) << "8,589,934,592";
}

void TestPlacement::thousands()
{
    QFETCH(quint64, value);
    QFETCH(QString, expected);
    QCOMPARE(formatThousands(value), expected);
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"

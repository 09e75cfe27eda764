/*
 * Checks a progress bar that paints a row of blocks onto a PictureBox. The numeric side is tested
 * through plain functions: computeBlockLayout turns the inner size into blocks, fitWidth picks a
 * width that holds whole blocks, and filledBlocks turns a value and range into a number of blocks.
 * The painted side goes through a bar joined to a box with setCanvas, after which the pixels of
 * the box's image are read back. The pixel helpers take their positions from the bar itself, so
 * they follow its layout, while the layout table pins the actual sizes. Tests that count filled
 * blocks must first give the bar red as its fore colour.
 */
#include "shared/PictureBox.h"
#include "shared/ProgressBar.h"

#include <QApplication>
#include <QTest>

namespace {

constexpr quint32 red = 0x000000FF; // OLE colours are 0x00BBGGRR
constexpr quint32 green = 0x0000FF00;
const QColor redPixel(255, 0, 0);
const QColor greenPixel(0, 255, 0);

// A bordered box whose inner area is w x h pixels.
std::unique_ptr<PictureBox> boxWithInner(int w, int h)
{
    // The border takes its pixels from both sides, hence twice. This is only the starting size:
    // setCanvas may then change the width to fit whole blocks, so a box made 250 wide and 22 high
    // ends up 243 wide inside.
    auto box = std::make_unique<PictureBox>();
    box->resize(w + 2 * box->borderPixels(), h + 2 * box->borderPixels());
    return box;
}

QColor pixel(const PictureBox &box, int x, int y)
{
    // Coordinates count from the inner area, without the border, and the picture is read from the
    // box's own image, so the box need not be shown.
    return box.image().pixelColor(x, y);
}

// Colour of the middle of block `n` (from 0) as the bar laid it out.
QColor blockColour(const PictureBox &box, const CProgressBar &bar, int n)
{
    // With margin 2, block width 12 and gap 3, block 8 is sampled at 2 + 8 * 15 + 6 = 128. The
    // middle is used so that edge pixels cannot affect the result.
    const int x =
        bar.blockMargin() + n * (bar.blockWidth() + bar.blockGap()) + bar.blockWidth() / 2;
    return pixel(box, x, bar.blockMargin() + bar.blockHeight() / 2);
}

int filledOnCanvas(const PictureBox &box, const CProgressBar &bar)
{
    int filled = 0;
    // Counts over the bar's own block count, so a block painted beyond it goes unnoticed here;
    // maxBelowValueFillsEveryBlockAndNoMore looks at that area separately.
    for (int n = 0; n < bar.blockCount(); ++n)
        filled += blockColour(box, bar, n) == redPixel;
    return filled;
}

} // namespace

// Qt Test runs a slot ending in _data first, then the slot with the plain name once per row.
// Column names and types must therefore match the QFETCH lines, and values must be streamed in
// column order.
class TestProgressBar : public QObject
{
    Q_OBJECT
private slots:
    void newObject()
    {
        CProgressBar bar;
        QCOMPARE(bar.value(), 0);
        QCOMPARE(bar.min(), 0);
        QCOMPARE(bar.max(), 100);
        QCOMPARE(bar.foreColor(), 0x8000000Du);
        QCOMPARE(bar.backColor(), 0x8000000Fu);
        QVERIFY(bar.canvas() == nullptr);
        // QCOMPARE wants the same type on both sides, hence the cast to the qint16 that blockCount
        // returns. Without a canvas there is no layout and the count is 0.
        QCOMPARE(bar.blockCount(), qint16(0));
    }

    void valueIsClamped_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("above max") << 0 << 100 << 150 << 100;
        QTest::newRow("below min") << 0 << 100 << -5 << 0;
        QTest::newRow("inside") << 0 << 100 << 42 << 42;
        // The range lies wholly below the default one, so a value of -1 has to come back as the
        // new upper end, -2.
        QTest::newRow("ends of a moved range") << -10 << -2 << -1 << -2;
        QTest::newRow("extremes") << INT_MIN << INT_MAX << INT_MIN << INT_MIN;
    }
    void valueIsClamped()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, stored);
        QFETCH(int, expected);
        CProgressBar bar;
        // Each store is checked against the other end as it stands, so the order matters. From the
        // default 0 to 100, the range -10 to -2 needs Min first: storing Max -2 while Min is still
        // 0 would be refused.
        if (min < bar.max()) {
            bar.setMin(min);
            bar.setMax(max);
        } else {
            bar.setMax(max);
            bar.setMin(min);
        }
        bar.setValue(stored);
        QCOMPARE(bar.value(), expected);
    }

    void refusedRangeLeavesBarUnchanged_data()
    {
        QTest::addColumn<bool>("storeMin");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("description");
        // Equality is refused too, so Max - Min is at least 1 and can serve as a divisor.
        QTest::newRow("min equal to max") << true << 100 << -2147221502 << "CProgressBar.Min"
                                          << "Min property must be less than Max.";
        QTest::newRow("min above max") << true << 500 << -2147221502 << "CProgressBar.Min"
                                       << "Min property must be less than Max.";
        QTest::newRow("max equal to min") << false << 0 << -2147221501 << "CProgressBar.Max"
                                          << "Max property must be greater than Min.";
        QTest::newRow("max below min") << false << -7 << -2147221501 << "CProgressBar.Max"
                                       << "Max property must be greater than Min.";
    }
    void refusedRangeLeavesBarUnchanged()
    {
        QFETCH(bool, storeMin);
        QFETCH(int, stored);
        QFETCH(int, number);
        QFETCH(QString, source);
        QFETCH(QString, description);
        CProgressBar bar;
        // A value other than the default shows that a refused store does not reset it.
        bar.setValue(30);
        try {
            if (storeMin)
                bar.setMin(stored);
            else
                bar.setMax(stored);
            // Reached only if nothing was thrown. It ends the test here, so the checks after the
            // try block run only after a refusal.
            QFAIL("the store was accepted");
        } catch (const ProgressBarError &e) {
            QCOMPARE(e.number, number);
            QCOMPARE(e.source, source);
            QCOMPARE(e.description, description);
        }
        QCOMPARE(bar.min(), 0);
        QCOMPARE(bar.max(), 100);
        QCOMPARE(bar.value(), 30);
    }

    void canvasMustBeAPictureBox()
    {
        CProgressBar bar;
        QObject notABox;
        QWidget notABoxEither;
        // A braced list in a range-for needs one common element type, which is why the null
        // pointer and the widget are cast to QObject pointers. Null is refused like any wrong
        // type, so setCanvas cannot be used to detach a canvas.
        for (QObject *candidate :
             {static_cast<QObject *>(nullptr), &notABox, static_cast<QObject *>(&notABoxEither)}) {
            try {
                bar.setCanvas(candidate);
                QFAIL("a canvas that is no picture box was accepted");
            } catch (const ProgressBarError &e) {
                QCOMPARE(e.number, -2147221503);
                QCOMPARE(e.source, QStringLiteral("CProgressBar.Canvas"));
                QCOMPARE(e.description,
                         QStringLiteral("Canvas property must be of type PictureBox."));
            }
            QVERIFY(bar.canvas() == nullptr);
        }
    }

    void layout_data()
    {
        QTest::addColumn<int>("innerWidth");
        QTest::addColumn<int>("innerHeight");
        QTest::addColumn<int>("blockHeight");
        QTest::addColumn<int>("blockWidth");
        QTest::addColumn<int>("laidOut");
        QTest::addColumn<int>("fitted");
        QTest::addColumn<int>("fittedWidth");
        // over 8 >= under 7: one block fewer
        QTest::newRow("250x22") << 250 << 22 << 18 << 12 << 17 << 16 << 243;
        // remainder 11 of pitch 15: grows by a block
        QTest::newRow("266x22") << 266 << 22 << 18 << 12 << 18 << 18 << 273;
        // already fitted: stays
        QTest::newRow("243x22") << 243 << 22 << 18 << 12 << 17 << 16 << 243;
        // pitch 14: over 7 ties with under 7 and goes to the narrower bar
        QTest::newRow("tie") << 248 << 20 << 16 << 11 << 18 << 17 << 241;
        // 2/3 of 19 is 12.67, rounded to 13
        QTest::newRow("253x23") << 253 << 23 << 19 << 13 << 16 << 16 << 259;
        // Height 5 less two margins leaves 1, and 2/3 of 1 rounds to width 1, giving a pitch of 4.
        // Six blocks would need 27 pixels and five need 23, so the fitted bar is still wider than
        // the 20 it was given.
        QTest::newRow("smallest blocks") << 20 << 5 << 1 << 1 << 6 << 5 << 23;
        // Two margins of 2 use up all 4 pixels. With no blocks there is nothing to fit, and the
        // width must come back unchanged.
        QTest::newRow("no room for a block") << 250 << 4 << 0 << 0 << 0 << 0 << 250;
        QTest::newRow("no height") << 250 << 0 << 0 << 0 << 0 << 0 << 250;
    }
    void layout()
    {
        QFETCH(int, innerWidth);
        QFETCH(int, innerHeight);
        QFETCH(int, blockHeight);
        QFETCH(int, blockWidth);
        QFETCH(int, laidOut);
        QFETCH(int, fitted);
        QFETCH(int, fittedWidth);
        // In the rows with blocks, the height is the inner height less 4, and the count is the
        // inner width divided by the pitch, rounded down, plus one: 250 / 15 gives 16, so 17 are
        // laid out. The last of them may run past the right edge, which fitWidth then settles.
        const BlockLayout l = computeBlockLayout(innerWidth, innerHeight);
        QCOMPARE(l.margin, qint16(2));
        QCOMPARE(l.gap, qint16(3));
        QCOMPARE(int(l.height), blockHeight);
        QCOMPARE(int(l.width), blockWidth);
        QCOMPARE(int(l.count), laidOut);
        // The fitted width in the rows is count * pitch + 3. For 250, 17 blocks need 258 (8 over)
        // and 16 need 243 (7 under), so 16 wins.
        const BlockFit fit = fitWidth(l, innerWidth);
        QCOMPARE(int(fit.count), fitted);
        QCOMPARE(int(fit.innerWidth), fittedWidth);
    }

    void canvasIsFittedToWholeBlocks_data()
    {
        QTest::addColumn<int>("borderStyle");
        QTest::newRow("bordered") << int(PictureBox::FixedSingle);
        QTest::newRow("borderless") << int(PictureBox::NoBorder);
    }
    void canvasIsFittedToWholeBlocks()
    {
        QFETCH(int, borderStyle);
        QWidget window;
        window.resize(400, 100);
        PictureBox box(&window);
        box.setBorderStyle(borderStyle);
        const int border = 2 * box.borderPixels();
        box.resize(250 + border, 22 + border);
        CProgressBar bar;
        // The owner answers the box's resize with ResizeEx; the width change it makes itself
        // must not start another fit.
        int resizes = 0;
        QObject::connect(&box, &PictureBox::resized, &box, [&] {
            ++resizes;
            bar.resizeEx();
        });
        // Qt holds back the resize events of a hidden widget until it is shown. Showing the window
        // first gets them out of the way, and the counter is then cleared so that only later
        // resizes count.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        resizes = 0;
        bar.setCanvas(&box);
        QCOMPARE(box.scaleMode(), int(PictureBox::Pixels));
        QCOMPARE(box.scaleWidth(), 243.0);
        // The box reports its outer width, border included, at 15 twips to the pixel.
        QCOMPARE(box.widthTwips(), (243 + border) * 15);
        QCOMPARE(bar.blockCount(), qint16(16));
        // The one resize is the bar's own change from 250 to 243. Had the resizeEx it triggers
        // started another fit, the bar would be working on its canvas from inside its own call.
        QCOMPARE(resizes, 1);
        // A resize from outside is answered with a new fit.
        box.resize(266 + border, box.height());
        QCOMPARE(box.scaleWidth(), 273.0);
        QCOMPARE(bar.blockCount(), qint16(18));
        // Two more since the last check: the outside change to 266, then the bar's own change to
        // 273.
        QCOMPARE(resizes, 3);
        // Resize lays out again but leaves the width alone.
        QObject::disconnect(&box, &PictureBox::resized, nullptr, nullptr);
        box.resize(250 + border, box.height());
        bar.resize();
        QCOMPARE(box.scaleWidth(), 250.0);
        QCOMPARE(bar.blockCount(), qint16(17));
    }

    void fillCounts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("filled");
        QTest::newRow("half of 16") << 50 << 0 << 100 << 16 << 8;
        QTest::newRow("0.16 rounds down") << 1 << 0 << 100 << 16 << 0;
        // The share is (value - min) / (max - min) * count, here 3 / 100 * 50 = 1.5. Ties go to
        // the even number, so 1.5 and 2.5 both give 2; rounding halves up would give 3 for the
        // second.
        QTest::newRow("1.5 rounds to even 2") << 3 << 0 << 100 << 50 << 2;
        QTest::newRow("2.5 rounds to even 2") << 5 << 0 << 100 << 50 << 2;
        QTest::newRow("3.5 rounds to even 4") << 7 << 0 << 100 << 50 << 4;
        // 80 / 50 * 16 is 25.6, which has to be capped at the 16 blocks there are.
        QTest::newRow("beyond max fills all") << 80 << 0 << 50 << 16 << 16;
        QTest::newRow("below min fills none") << -3 << 0 << 100 << 16 << 0;
        // Max - min is 4294967295 here, too large for a 32-bit int, so the subtraction must be
        // done in a wider type.
        QTest::newRow("widest range") << 0 << INT_MIN << INT_MAX << 16 << 8;
        QTest::newRow("no blocks") << 50 << 0 << 100 << 0 << 0;
    }
    void fillCounts()
    {
        QFETCH(int, value);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, count);
        QFETCH(int, filled);
        QCOMPARE(filledBlocks(value, min, max, count), filled);
    }

    void drawsFilledAndEmptyBlocks()
    {
        auto box = boxWithInner(250, 22);
        CProgressBar bar;
        bar.setForeColor(red);
        bar.setBackColor(green);
        bar.setCanvas(box.get());
        QCOMPARE(bar.blockCount(), qint16(16));
        bar.setValue(50);
        QCOMPARE(filledOnCanvas(*box, bar), 8);
        // Half of 16 blocks is 8, numbered 0 to 7, so 7 is the last filled one and 8 the first
        // empty one.
        QCOMPARE(blockColour(*box, bar, 7), redPixel);
        QCOMPARE(blockColour(*box, bar, 8), greenPixel);
        // A falling value repaints the blocks it leaves in the background colour.
        bar.setValue(25);
        QCOMPARE(filledOnCanvas(*box, bar), 4);
        // Emptied blocks are painted by setting the box's fore colour to the background colour,
        // and it stays that way after the drawing.
        QCOMPARE(box->foreColor(), green);
        // The gap between two blocks stays empty, and the box spans the corners it was given.
        const int x = bar.blockMargin() + bar.blockWidth();
        QCOMPARE(pixel(*box, x, 10), redPixel);
        QCOMPARE(pixel(*box, x + 1, 10), greenPixel);
        bar.setBackColor(0x00808080);
        QCOMPARE(pixel(*box, x + 1, 10), QColor(128, 128, 128));
    }

    void maxBelowValueFillsEveryBlockAndNoMore()
    {
        auto box = boxWithInner(250, 22);
        CProgressBar bar;
        bar.setForeColor(red);
        bar.setBackColor(green);
        bar.setCanvas(box.get());
        bar.setValue(80);
        bar.setMax(50);
        // Lowering Max below the value does not clamp the stored value; only setValue does that.
        // Value 80 with Max 50 is thus a state the drawing has to cope with.
        QCOMPARE(bar.value(), 80);
        QCOMPARE(filledOnCanvas(*box, bar), int(bar.blockCount()));
        const int lastRight = bar.blockMargin() +
                              (bar.blockCount() - 1) * (bar.blockWidth() + bar.blockGap()) +
                              bar.blockWidth();
        const QImage &image = box->image();
        // The last of 16 blocks ends at 2 + 15 * 15 + 12 = 239, so in the fitted width of 243 the
        // columns 240 to 242 must show only background.
        for (int x = lastRight + 1; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                QCOMPARE(image.pixelColor(x, y), greenPixel);
    }

    void refreshClearsOnlyWhenAsked_data()
    {
        QTest::addColumn<QVariant>("clearFirst");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("no argument") << QVariant() << false;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("zero") << QVariant(0) << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("nonzero number") << QVariant(-1) << true;
    }
    void refreshClearsOnlyWhenAsked()
    {
        QFETCH(QVariant, clearFirst);
        QFETCH(bool, cleared);
        auto box = boxWithInner(250, 22);
        CProgressBar bar;
        bar.setForeColor(red);
        bar.setBackColor(green);
        bar.setCanvas(box.get());
        // A mark in the top margin, where no block is drawn.
        box->setForeColor(0x00FF0000);
        // The mark is drawn straight on the box, so the bar knows nothing of it. Row 0 lies above
        // the blocks, which start at 2, so only a clearing of the whole canvas can remove it.
        box->fillBox(0, 0, 1, 0);
        bar.refresh(clearFirst);
        QCOMPARE(pixel(*box, 0, 0), cleared ? greenPixel : QColor(0, 0, 255));
    }

    void coloursStoredBeforeCanvasAreApplied()
    {
        CProgressBar bar;
        bar.setForeColor(red);
        bar.setBackColor(green);
        bar.setValue(100);
        auto box = boxWithInner(250, 22);
        // Nothing is stored after this call, so setCanvas itself must pass on both colours and
        // draw the value kept from before.
        bar.setCanvas(box.get());
        QCOMPARE(box->backColor(), green);
        QCOMPARE(box->foreColor(), red);
        QCOMPARE(filledOnCanvas(*box, bar), 16);
        QCOMPARE(pixel(*box, 0, 0), greenPixel);
    }

    void lowCanvasDrawsNothing_data()
    {
        QTest::addColumn<int>("innerHeight");
        QTest::newRow("4 pixels") << 4;
        QTest::newRow("1 pixel") << 1;
        QTest::newRow("none") << 0;
    }
    void lowCanvasDrawsNothing()
    {
        QFETCH(int, innerHeight);
        auto box = boxWithInner(250, innerHeight);
        const int widthBefore = box->widthTwips();
        CProgressBar bar;
        bar.setForeColor(red);
        bar.setBackColor(green);
        bar.setCanvas(box.get());
        // A full value would turn any block red, so an all-green image shows that none was drawn.
        bar.setValue(100);
        bar.resize();
        QCOMPARE(bar.blockCount(), qint16(0));
        QCOMPARE(box->widthTwips(), widthBefore);
        const QImage &image = box->image();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                QCOMPARE(image.pixelColor(x, y), greenPixel);
    }

    void oleColours_data()
    {
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QColor>("expected");
        const QPalette p = QApplication::palette();
        // The lowest byte is red: 0x99 red, 0x66 green and 0x33 blue.
        QTest::newRow("rgb is stored blue-green-red") << 0x00336699u << QColor(0x99, 0x66, 0x33);
        QTest::newRow("highlight") << 0x8000000Du << p.color(QPalette::Highlight);
        QTest::newRow("button face") << 0x8000000Fu << p.color(QPalette::Button);
        // The system's window colour is the background of content such as text fields, which is
        // Base in a Qt palette, not the role named Window.
        QTest::newRow("window") << 0x80000005u << p.color(QPalette::Base);
        QTest::newRow("window text") << 0x80000008u << p.color(QPalette::Text);
    }
    void oleColours()
    {
        QFETCH(quint32, colour);
        QFETCH(QColor, expected);
        QCOMPARE(PictureBox::resolveColour(colour, QApplication::palette()), expected);
    }

    void drawingSurvivesARepaint()
    {
        auto box = boxWithInner(250, 22);
        CProgressBar bar;
        bar.setForeColor(red);
        bar.setBackColor(green);
        bar.setCanvas(box.get());
        bar.setValue(50);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // Grabbing renders the widget anew, so this tests its painting and not just the stored
        // image. The shot includes the border, so inner positions are shifted by b.
        const QImage shot = box->grab().toImage();
        const int b = box->borderPixels();
        QCOMPARE(shot.pixelColor(b + bar.blockMargin() + 1, b + 10), redPixel);
        QCOMPARE(shot.pixelColor(b, b), greenPixel);
    }
};

// The generated main creates the QApplication that the widgets and the palette lookups need.
QTEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"

/*
 * Draws the toolbar icons as vector shapes in a box of 24 x 24 units. drawToolIcon prepares the
 * painter and picks one drawing function, which builds its picture from shared pieces such as the
 * page, the archive and the badge. Colours pass through the Painter helper, which maps them to the
 * requested tone. Later shapes cover earlier ones, so the order of calls is the stacking order of
 * the picture.
 */
#include "tarnwick/resources/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The palette every icon draws with, so the set stays consistent.
const QColor ink(32, 32, 36);
const QColor paper(255, 255, 255);
const QColor paperShade(208, 214, 224);
const QColor zipBand(58, 112, 204);
const QColor zipMetal(240, 196, 64);
const QColor zipMetalDark(150, 110, 20);
const QColor folderBack(222, 160, 40);
const QColor folderFront(255, 214, 96);
const QColor folderInk(110, 72, 10);
const QColor addGreen(44, 168, 64);
const QColor addGreenDark(20, 100, 36);
const QColor extractBlue(36, 150, 220);
const QColor extractBlueDark(16, 80, 140);
const QColor deleteRed(216, 44, 44);
const QColor deleteRedDark(130, 16, 16);
const QColor textLine(120, 132, 150);
// Translucent, so the text lines under the lens show through; toned() keeps this alpha.
const QColor lensGlass(170, 214, 255, 170);
const QColor handleBrown(90, 60, 30);
const QColor bubbleFill(255, 248, 196);
const QColor bubbleInk(60, 90, 140);
const QColor starGold(255, 200, 0);
const QColor starInk(170, 110, 0);

// Binds a painter to a tone for one drawToolIcon call. It holds only a reference, so it must not
// outlive that painter.
struct Painter
{
    QPainter &p;
    FaceTone tone;

    QColor c(const QColor &colour) const { return toned(tone, colour); }

    // Leaves its pen and brush set on the painter; code that draws directly afterwards has to set
    // its own pen. Mitred joins keep the corners of the outlines sharp.
    void fillStroke(const QPainterPath &path, const QColor &fill, const QColor &line,
                    qreal width = 1.0) const
    {
        p.setBrush(c(fill));
        p.setPen(QPen(c(line), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(path);
    }
    void rect(qreal x, qreal y, qreal w, qreal h, const QColor &fill) const
    {
        p.fillRect(QRectF(x, y, w, h), c(fill));
    }
    // Flat caps end the line exactly at its end points, so lengths can be read off the
    // coordinates.
    void line(qreal x1, qreal y1, qreal x2, qreal y2, const QColor &colour, qreal width = 1.0) const
    {
        p.setPen(QPen(c(colour), width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
};

// A page with a folded corner, outline on half pixels so 1 px lines stay sharp.
QPainterPath pagePath(qreal x, qreal y, int w, int h, int fold)
{
    // Runs clockwise from the top left and cuts off the top right corner. For x = 1 and w = 15 the
    // outline goes from 1.5 to 15.5, so a one-pixel stroke fills columns 1 to 15 and stays within
    // the width.
    QPainterPath path;
    path.moveTo(x + 0.5, y + 0.5);
    path.lineTo(x + w - fold - 0.5, y + 0.5);
    path.lineTo(x + w - 0.5, y + fold + 0.5);
    path.lineTo(x + w - 0.5, y + h - 0.5);
    path.lineTo(x + 0.5, y + h - 0.5);
    path.closeSubpath();
    return path;
}

// Fills the corner that pagePath cuts off, so it needs the same x, y, w and fold as the page and
// has to be drawn after it.
void drawFold(const Painter &d, qreal x, qreal y, int w, int fold)
{
    QPainterPath path;
    path.moveTo(x + w - fold - 0.5, y + 0.5);
    path.lineTo(x + w - fold - 0.5, y + fold + 0.5);
    path.lineTo(x + w - 0.5, y + fold + 0.5);
    path.closeSubpath();
    d.fillStroke(path, paperShade, ink);
}

// The zip file: a page with a coloured band carrying a zipper and its pull.
void drawArchive(const Painter &d, int x, int y, int w, int h)
{
    const int fold = 4;
    d.fillStroke(pagePath(x, y, w, h, fold), paper, ink);
    // Centres the band on the part of the page left of the fold. With x = 1 and w = 15 it starts
    // at 1 + 11 / 2 - 2 = 4 and covers columns 4 to 8.
    const int bandX = x + (w - fold) / 2 - 2;
    d.rect(bandX, y + 1, 5, h - 2, zipBand);
    const int pullTop = y + h - 8;
    // Each pass draws two teeth, the second one pixel lower and to the right, which gives the
    // zigzag. The bound ends the teeth right above the pull: for y = 1 and h = 20 the pull starts
    // at 13 and the last teeth are in rows 11 and 12.
    for (int ty = y + 2; ty + 1 < pullTop; ty += 2) {
        d.rect(bandX + 1, ty, 2, 1, zipMetal);
        d.rect(bandX + 2, ty + 1, 2, 1, zipMetal);
    }
    QPainterPath pull;
    pull.addRect(QRectF(bandX + 0.5, pullTop + 0.5, 4, 5));
    d.fillStroke(pull, zipMetal, zipMetalDark);
    d.rect(bandX + 2, pullTop + 3, 1, 1, zipMetalDark);
    drawFold(d, x, y, w, fold);
}

// A round badge at the icon's lower right, centred on pixel (cx, cy).
void drawBadge(const Painter &d, int cx, int cy, const QColor &fill, const QColor &line)
{
    // The half pixel moves the centre to the middle of the pixel. With radius 6 and a one-pixel
    // stroke the badge is 13 pixels across, so a centre of 17 reaches from 11 to 24, just the edge
    // of the box.
    QPainterPath circle;
    circle.addEllipse(QPointF(cx + 0.5, cy + 0.5), 6.0, 6.0);
    d.fillStroke(circle, fill, line);
}

void drawStar(const Painter &d, qreal cx, qreal cy, qreal outer, qreal inner)
{
    QPainterPath star;
    // Ten corners 36 degrees apart, alternating between the outer and inner radius. The start
    // angle of -90 degrees points up, since y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2) ? inner : outer;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    d.fillStroke(star, starGold, starInk);
}

void drawNewZip(const Painter &d)
{
    // The star overlaps the archive's lower right corner, so the archive comes first.
    drawArchive(d, 3, 1, 17, 22);
    drawStar(d, 18.5, 17.5, 6.0, 2.6);
}

void drawFolderOpen(const Painter &d)
{
    // Back, sheet and front are stacked in this order: the front flap hides the lower part of the
    // sheet, which shows mainly between y = 8.5 and 11.5.
    QPainterPath back;
    back.moveTo(1.5, 4.5);
    back.lineTo(8.5, 4.5);
    back.lineTo(10.5, 6.5);
    back.lineTo(20.5, 6.5);
    back.lineTo(20.5, 19.5);
    back.lineTo(1.5, 19.5);
    back.closeSubpath();
    d.fillStroke(back, folderBack, folderInk);
    QPainterPath sheet;
    sheet.addRect(QRectF(4.5, 8.5, 13, 9));
    d.fillStroke(sheet, paper, textLine);
    QPainterPath front;
    front.moveTo(1.5, 19.5);
    front.lineTo(5.5, 11.5);
    front.lineTo(23.5, 11.5);
    front.lineTo(19.5, 19.5);
    front.closeSubpath();
    d.fillStroke(front, folderFront, folderInk);
}

void drawAdd(const Painter &d)
{
    drawArchive(d, 1, 1, 15, 20);
    drawBadge(d, 17, 17, addGreen, addGreenDark);
    // The two bars cross at (17.5, 17.5), the centre of the badge, and must move with it.
    d.rect(14, 16, 7, 3, paper);
    d.rect(16, 14, 3, 7, paper);
}

void drawExtract(const Painter &d)
{
    // Starts three pixels lower than in the other icons, which leaves room for the arrow head
    // above.
    drawArchive(d, 1, 4, 15, 20);
    // An arrow leaving the archive towards the upper right.
    QPainterPath arrow;
    arrow.moveTo(8.5, 16.5);
    // Out along the upper side of the shaft, around the head, and back along the lower side. The
    // shaft is 4 wide at both ends: x 8.5 to 12.5 at the foot, y 6.5 to 10.5 at the head.
    arrow.cubicTo(8.5, 9.5, 12.5, 6.5, 17.5, 6.5);
    arrow.lineTo(17.5, 2.5);
    arrow.lineTo(23.5, 8.5);
    arrow.lineTo(17.5, 14.5);
    arrow.lineTo(17.5, 10.5);
    arrow.cubicTo(14.5, 10.5, 12.5, 12.5, 12.5, 16.5);
    arrow.closeSubpath();
    d.fillStroke(arrow, extractBlue, extractBlueDark);
}

void drawDelete(const Painter &d)
{
    drawArchive(d, 1, 1, 15, 20);
    drawBadge(d, 17, 17, deleteRed, deleteRedDark);
    // Set directly because line() has only flat caps, and the cross needs round ones.
    d.p.setPen(QPen(d.c(paper), 2.2, Qt::SolidLine, Qt::RoundCap));
    d.p.drawLine(QPointF(15.0, 15.0), QPointF(20.0, 20.0));
    d.p.drawLine(QPointF(20.0, 15.0), QPointF(15.0, 20.0));
}

void drawSmallFolder(const Painter &d, int x, int y, int w, int h)
{
    // The tab has a fixed width of about five pixels, so `w` must be clearly larger than that.
    QPainterPath folder;
    folder.moveTo(x + 0.5, y + 0.5);
    folder.lineTo(x + 4.5, y + 0.5);
    folder.lineTo(x + 5.5, y + 1.5);
    folder.lineTo(x + w - 0.5, y + 1.5);
    folder.lineTo(x + w - 0.5, y + h - 0.5);
    folder.lineTo(x + 0.5, y + h - 0.5);
    folder.closeSubpath();
    d.fillStroke(folder, folderFront, folderInk);
    d.line(x + 1, y + 3.5, x + w - 1, y + 3.5, folderBack);
}

void drawShowPath(const Painter &d)
{
    // A folder tree: the root, a branch and a document at its end.
    d.line(4.5, 8, 4.5, 19.5, textLine);
    d.line(4.5, 12.5, 9, 12.5, textLine);
    d.line(4.5, 19.5, 9, 19.5, textLine);
    d.line(13.5, 16, 13.5, 19.5, textLine);
    drawSmallFolder(d, 1, 1, 11, 8);
    drawSmallFolder(d, 9, 9, 11, 7);
    drawSmallFolder(d, 9, 16, 11, 7);
    d.rect(12, 18, 1, 1, folderInk);
}

void drawView(const Painter &d)
{
    d.fillStroke(pagePath(2, 1, 15, 20, 4), paper, ink);
    drawFold(d, 2, 1, 15, 4);
    // Gives lines at y 7, 10, 13 and 16, the first one shorter. They are drawn before the lens,
    // which tints the parts it covers.
    for (int ty = 7; ty <= 17; ty += 3)
        d.line(5, ty + 0.5, ty == 7 ? 11 : 14, ty + 0.5, textLine);
    QPainterPath lens;
    lens.addEllipse(QPointF(14.5, 13.5), 5.0, 5.0);
    d.fillStroke(lens, lensGlass, ink, 2.0);
    d.p.setPen(QPen(d.c(handleBrown), 3.2, Qt::SolidLine, Qt::RoundCap));
    d.p.drawLine(QPointF(18.6, 17.6), QPointF(22.0, 21.0));
    // A glint on the glass.
    d.p.setPen(QPen(d.c(paper), 1.2, Qt::SolidLine, Qt::RoundCap));
    // Angles count in sixteenths of a degree, counter-clockwise from three o'clock: from 100 to
    // 170 degrees, the upper left of the lens.
    d.p.drawArc(QRectF(11.5, 10.5, 6, 6), 100 * 16, 70 * 16);
}

void drawComment(const Painter &d)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 21, 14), 3.5, 3.5);
    QPainterPath tail;
    tail.moveTo(5.5, 15.5);
    tail.lineTo(4.5, 21.5);
    tail.lineTo(11.5, 15.5);
    tail.closeSubpath();
    // The tail starts inside the bubble and the two are united into one path, so no outline runs
    // across the place where they join.
    d.fillStroke(bubble.united(tail), bubbleFill, bubbleInk);
    d.line(5, 6.5, 19, 6.5, bubbleInk);
    d.line(5, 9.5, 19, 9.5, bubbleInk);
    d.line(5, 12.5, 14, 12.5, bubbleInk);
}

} // namespace

void drawToolIcon(QPainter &p, ToolIcon icon, FaceTone tone)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const Painter d{p, tone};
    // The icon is drawn at the painter's current origin, so a caller moves the painter first. A
    // value without a case here would draw nothing.
    switch (icon) {
    case ToolIcon::NewZip:
        drawNewZip(d);
        break;
    case ToolIcon::Open:
        drawFolderOpen(d);
        break;
    case ToolIcon::Add:
        drawAdd(d);
        break;
    case ToolIcon::Extract:
        drawExtract(d);
        break;
    case ToolIcon::Delete:
        drawDelete(d);
        break;
    case ToolIcon::ShowPath:
        drawShowPath(d);
        break;
    case ToolIcon::View:
        drawView(d);
        break;
    case ToolIcon::Comment:
        drawComment(d);
        break;
    }
    p.restore();
}

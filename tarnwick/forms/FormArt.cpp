#include "tarnwick/forms/FormArt.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor questionBlue(0, 0, 255);

QPixmap drawQuestion(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;

    // Round bubble with a tail at the lower left.
    QPainterPath bubble;
    bubble.addEllipse(QRectF(3 * s, 1.5 * s, 27 * s, 23 * s));
    QPainterPath tail;
    tail.moveTo(8 * s, 19 * s);
    tail.lineTo(4 * s, 30 * s);
    tail.lineTo(15 * s, 23 * s);
    tail.closeSubpath();
    bubble = bubble.united(tail);
    p.setPen(QPen(Qt::black, std::max(1.0, 1.2 * s)));
    p.setBrush(Qt::white);
    p.drawPath(bubble.translated(0.5, 0.5));

    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    font.setPixelSize(int(20 * s));
    p.setFont(font);
    p.setPen(questionBlue);
    p.drawText(QRectF(3 * s, 1.5 * s, 27 * s, 23 * s), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

void drawEdge(QPainter &p, const QRect &r, bool pressed)
{
    const QColor light(255, 255, 255), dark(128, 128, 128);
    p.setPen(pressed ? dark : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pressed ? light : dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void drawScissors(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(8, 3), QPointF(13, 13));
    p.drawLine(QPointF(15, 3), QPointF(10, 13));
    p.setPen(QPen(QColor(0, 0, 192), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8.5, 15.5), 2.5, 2.5);
    p.drawEllipse(QPointF(14.5, 15.5), 2.5, 2.5);
}

void drawPage(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(0, 0, 192), 1));
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void drawCopy(QPainter &p)
{
    drawPage(p, QRectF(4.5, 3.5, 8, 10));
    drawPage(p, QRectF(10.5, 8.5, 8, 10));
}

void drawPaste(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(160, 112, 48));
    p.drawRect(QRectF(4.5, 4.5, 11, 13));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(QRectF(7.5, 2.5, 5, 3));
    drawPage(p, QRectF(10.5, 8.5, 8, 10));
}

} // namespace

QIcon questionIcon()
{
    QIcon icon;
    icon.addPixmap(drawQuestion(16));
    icon.addPixmap(drawQuestion(32));
    return icon;
}

QStringList commentFaceNames()
{
    return {QStringLiteral("CutUp"),  QStringLiteral("CutDn"),   QStringLiteral("CopyUp"),
            QStringLiteral("CopyDn"), QStringLiteral("pasteup"), QStringLiteral("pastedn")};
}

QPixmap commentFace(const QString &name)
{
    const int index = int(commentFaceNames().indexOf(name));
    if (index < 0)
        return {};
    const bool pressed = index % 2 == 1;
    QPixmap pixmap(23, 22);
    pixmap.fill(QColor(192, 192, 192));
    QPainter p(&pixmap);
    drawEdge(p, QRect(0, 0, 22, 21), pressed);
    p.setRenderHint(QPainter::Antialiasing);
    if (pressed)
        p.translate(1, 1);
    switch (index / 2) {
    case 0:
        drawScissors(p);
        break;
    case 1:
        drawCopy(p);
        break;
    default:
        drawPaste(p);
        break;
    }
    return pixmap;
}

void paintSplashGround(QPainter &p, const QRect &area)
{
    QLinearGradient ground(area.topLeft(), area.bottomLeft());
    ground.setColorAt(0, QColor(255, 255, 255));
    ground.setColorAt(1, QColor(224, 228, 240));
    p.fillRect(area, ground);
    const QRect r = area.adjusted(0, 0, -1, -1);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(QColor(128, 128, 128));
    p.drawRect(r.adjusted(1, 1, -1, -1));
}

#include "tarnwick/forms/LineControl.h"

#include "platform/Twips.h"

#include <QPainter>

LineControl::LineControl(const QString &name, const QColor &colour, QWidget *parent)
    : QWidget(parent), colour_(colour)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void LineControl::setEnds(int x1, int y1, int x2, int y2)
{
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    const QPoint a = Twips::pointToPixels(x1, y1);
    const QPoint b = Twips::pointToPixels(x2, y2);
    setGeometry(QRect(a, b).normalized().adjusted(0, 0, 1, 1));
    update();
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPoint a = Twips::pointToPixels(x1_, y1_) - pos();
    const QPoint b = Twips::pointToPixels(x2_, y2_) - pos();
    painter.setPen(QPen(colour_, 1));
    painter.drawLine(a, b);
}

#include "shared/PictureBox.h"

#include "platform/Twips.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

constexpr quint32 systemColourFlag = 0x80000000u;

// The system colours by their numbers, as far as the palette knows them.
QColor systemColour(int n, const QPalette &p)
{
    switch (n) {
    case 0:  // scroll bar
    case 15: // button face
        return p.color(QPalette::Button);
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 12: // application workspace
        return p.color(QPalette::Window);
    case 1:  // desktop
    case 16: // button shadow
        return p.color(QPalette::Mid);
    case 2:  // active caption
    case 13: // highlight
        return p.color(QPalette::Highlight);
    case 3:  // inactive caption
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 5: // window
        return p.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return p.color(QPalette::Shadow);
    case 7:  // menu text
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 8: // window text
        return p.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return p.color(QPalette::HighlightedText);
    case 19: // inactive caption text
        return p.color(QPalette::Disabled, QPalette::WindowText);
    case 20: // button highlight
        return p.color(QPalette::Light);
    case 22: // 3D light
        return p.color(QPalette::Midlight);
    case 23: // tooltip text
        return p.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return p.color(QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Window);
    }
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitImage();
}

QColor PictureBox::resolveColour(quint32 colour, const QPalette &palette)
{
    if (colour & systemColourFlag)
        return systemColour(int(colour & 0xFFu), palette);
    return QColor(int(colour & 0xFFu), int((colour >> 8) & 0xFFu), int((colour >> 16) & 0xFFu));
}

void PictureBox::setForeColor(quint32 colour)
{
    foreColor_ = colour;
}

void PictureBox::setBackColor(quint32 colour)
{
    backColor_ = colour;
    cls();
}

void PictureBox::setScaleMode(int mode)
{
    scaleMode_ = mode == Pixels ? Pixels : TwipUnits;
}

QSize PictureBox::innerSize() const
{
    const int b = borderPixels();
    return QSize(qMax(0, width() - 2 * b), qMax(0, height() - 2 * b));
}

double PictureBox::scaleWidth() const
{
    const int px = innerSize().width();
    return scaleMode_ == Pixels ? px : double(px) * Twips::PerPixel;
}

double PictureBox::scaleHeight() const
{
    const int px = innerSize().height();
    return scaleMode_ == Pixels ? px : double(px) * Twips::PerPixel;
}

int PictureBox::widthTwips() const
{
    return width() * Twips::PerPixel;
}

void PictureBox::setWidthTwips(int twips)
{
    resize(qMax(0, Twips::toPixels(twips)), height());
}

void PictureBox::setBorderStyle(int style)
{
    borderStyle_ = style == FixedSingle ? FixedSingle : NoBorder;
    fitImage();
    update();
}

int PictureBox::toPixels(double units) const
{
    return int(std::lround(scaleMode_ == Pixels ? units : units / Twips::PerPixel));
}

void PictureBox::cls()
{
    fitImage();
    image_.fill(resolveColour(backColor_, palette()));
    update();
}

void PictureBox::fillBox(double x1, double y1, double x2, double y2)
{
    fitImage();
    if (image_.isNull())
        return;
    const QRect box =
        QRect(QPoint(toPixels(x1), toPixels(y1)), QPoint(toPixels(x2), toPixels(y2))).normalized();
    QPainter painter(&image_);
    painter.fillRect(box, resolveColour(foreColor_, palette()));
    update();
}

// A hidden widget gets its resize event only when shown, so drawing refits the image first.
void PictureBox::fitImage()
{
    const QSize size = innerSize();
    if (image_.size() == size)
        return;
    QImage next(size, QImage::Format_RGB32);
    next.fill(resolveColour(backColor_, palette()));
    if (!image_.isNull() && !next.isNull()) {
        QPainter painter(&next);
        painter.drawImage(0, 0, image_);
    }
    image_ = next;
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitImage();
    emit resized();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int b = borderPixels();
    if (b > 0) {
        const QPalette &p = palette();
        const QRect r = rect();
        // Sunken edge: shadow over dark shadow at top left, highlight over light at bottom right.
        painter.fillRect(r, p.color(QPalette::Light));
        painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1),
                         p.color(QPalette::Mid));
        painter.fillRect(r.adjusted(1, 1, -1, -1), p.color(QPalette::Midlight));
        painter.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 3, r.height() - 3),
                         p.color(QPalette::Shadow));
    }
    fitImage();
    painter.drawImage(b, b, image_);
}

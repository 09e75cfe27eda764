/*
 * Draws one face picture and turns Qt mouse events into signals that carry button and modifier
 * codes with positions in twips. A press sets a flag that the release handler reads to decide
 * whether a click follows the mouseUp signal.
 */
#include "tarnwick/archive/ToolButton.h"

#include "platform/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
int shiftCode(Qt::KeyboardModifiers modifiers)
{
    // The codes add up as bits: Shift with Alt gives 1 | 4 = 5.
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}
} // namespace

int buttonCode(Qt::MouseButtons buttons)
{
    // Left and right held together give 1 | 2 = 3.
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

ToolButton::ToolButton(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
}

void ToolButton::setPicture(const QString &faceName, const QPixmap &picture)
{
    faceName_ = faceName;
    picture_ = picture;
    update();
}

QSize ToolButton::sizeHint() const
{
    return {71, 42};
}

void ToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void ToolButton::mousePressEvent(QMouseEvent *event)
{
    pressedInside_ = true;
    const QPoint p = event->position().toPoint();
    emit mouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                   Twips::fromPixels(p.x()), Twips::fromPixels(p.y()));
}

void ToolButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // A move has no button of its own, so this reports the whole set held down; press and release
    // report just the one that changed.
    emit mouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()),
                   Twips::fromPixels(p.x()), Twips::fromPixels(p.y()));
}

void ToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Qt keeps sending events here while a button is held, so the release can fall outside.
    const bool inside = rect().contains(p);
    const bool wasPressed = pressedInside_;
    // The flag lasts until the last button is up: with left and right held, releasing both inside
    // gives two clicks.
    pressedInside_ = event->buttons() != Qt::NoButton && pressedInside_;
    emit mouseUp(buttonCode(event->button()), shiftCode(event->modifiers()),
                 Twips::fromPixels(p.x()), Twips::fromPixels(p.y()));
    if (wasPressed && inside)
        emit clicked();
}

#include "tarnwick/forms/Placement.h"

#include "platform/Twips.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Placement {

QPointF centred(const QSizeF &screen, const QSizeF &form)
{
    return {(screen.width() - form.width()) / 2, (screen.height() - form.height()) / 2};
}

QPointF overFrame(const QRectF &frame, const QSizeF &form)
{
    return {(frame.width() - frame.left() - form.width()) / 2,
            (frame.height() - frame.top() - form.height()) / 2};
}

QPointF upperScreen(const QSizeF &screen, const QSizeF &form)
{
    return {(screen.width() - form.width()) / 2, screen.height() / 6};
}

QPointF offsetFromFrame(const QRectF &frame)
{
    return {frame.left() + 4300, frame.top() + 2100};
}

int roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5)
        return static_cast<int>(down) + 1;
    if (fraction < 0.5)
        return static_cast<int>(down);
    return std::fmod(down, 2.0) == 0 ? static_cast<int>(down) : static_cast<int>(down) + 1;
}

QPoint pointerTarget(const QPointF &form, const QRectF &button, double dx, double dy)
{
    const double x = form.x() + button.left() + button.width() / 2 + dx;
    const double y = form.y() + button.top() + button.height() / 2 + dy;
    return {roundHalfEven(x / Twips::PerPixel), roundHalfEven(y / Twips::PerPixel)};
}

QRectF outerTwips(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    return QRectF(Twips::rectFromPixels(outer));
}

QSizeF screenTwips(const QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QSize size = screen->geometry().size();
    return QSizeF(Twips::fromPixels(size.width()), Twips::fromPixels(size.height()));
}

QWidget *frameFor(const QWidget *form)
{
    if (form && form->parentWidget())
        return form->parentWidget()->window();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != form && top->objectName() == QLatin1String("MDIForm1"))
            return top;
    }
    return nullptr;
}

} // namespace Placement

namespace {

void moveToTwips(QWidget *window, const QPointF &twips)
{
    window->move(Placement::roundHalfEven(twips.x() / Twips::PerPixel),
                 Placement::roundHalfEven(twips.y() / Twips::PerPixel));
}

} // namespace

void centreOnScreen(QWidget *window)
{
    moveToTwips(window, Placement::centred(Placement::screenTwips(window),
                                           Placement::outerTwips(window).size()));
}

void placeOverFrame(QWidget *window, const QWidget *frame)
{
    if (!frame)
        frame = Placement::frameFor(window);
    if (!frame) {
        centreOnScreen(window);
        return;
    }
    moveToTwips(window, Placement::overFrame(Placement::outerTwips(frame),
                                             Placement::outerTwips(window).size()));
}

void placeUpperScreen(QWidget *window)
{
    moveToTwips(window, Placement::upperScreen(Placement::screenTwips(window),
                                               Placement::outerTwips(window).size()));
}

void placeOffsetFromFrame(QWidget *window, const QWidget *frame)
{
    if (!frame)
        frame = Placement::frameFor(window);
    if (!frame) {
        centreOnScreen(window);
        return;
    }
    moveToTwips(window, Placement::offsetFromFrame(Placement::outerTwips(frame)));
}

void movePointerToButton(QWidget *window, QWidget *button, int dx, int dy)
{
    if (!window || !button)
        return;
    const QPointF form = Placement::outerTwips(window).topLeft();
    const QRectF place(Twips::rectFromPixels(button->geometry()));
    // A refused move leaves the pointer where it was; there is nothing to report.
    QCursor::setPos(window->screen(), Placement::pointerTarget(form, place, dx, dy));
}

void keepOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect outer = window->frameGeometry();
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
    if (x != outer.left() || y != outer.top())
        window->move(x, y);
}

#include "tarnwick/forms/Placement.h"

#include "platform/Twips.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

QMargins decoration(const QWidget *window)
{
    if (!window->isWindow() || (window->windowFlags() & Qt::FramelessWindowHint))
        return {};
    if (const QWindow *own = window->windowHandle(); own && own->isExposed())
        return own->frameMargins();
    // Before the window manager has framed a window its decoration is unknown; one it has
    // already framed (normally the frame) has the same title bar and borders.
    for (const QWidget *top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || (top->windowFlags() & Qt::FramelessWindowHint) ||
            !top->windowHandle())
            continue;
        const QMargins margins = top->windowHandle()->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    return {};
}

QRect outerGeometry(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    // Once framed, the frame geometry holds the decoration; until then it is the bare window
    // at the place the decoration will start.
    if (!window->isWindow() || outer != window->geometry())
        return outer;
    return {outer.topLeft(), outer.size().grownBy(decoration(window))};
}

QRectF outerTwips(const QWidget *window)
{
    return QRectF(Twips::rectFromPixels(outerGeometry(window)));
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
    // A dialog opened from another dialog still goes over the frame, not over its opener.
    QWidget *outermost = nullptr;
    for (QWidget *up = form ? form->parentWidget() : nullptr; up; up = up->parentWidget()) {
        outermost = up->window();
        if (outermost->objectName() == QLatin1String("MDIForm1"))
            return outermost;
        up = outermost;
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != form && top->objectName() == QLatin1String("MDIForm1"))
            return top;
    }
    return outermost;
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
    // The offsets were made for a title bar and border of 300 and 60 twips; the decoration
    // there really is stands in for those, so the pointer lands on the button whatever the
    // window manager draws and at any scale.
    const QMargins decoration = Placement::decoration(window);
    const QPoint inside =
        Placement::outerGeometry(window).topLeft() + QPoint(decoration.left(), decoration.top());
    const QPointF form = QPointF(Twips::fromPixels(inside.x()), Twips::fromPixels(inside.y())) -
                         QPointF(Placement::designBorder, Placement::designTitleBar);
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
    const QRect outer = Placement::outerGeometry(window);
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
    if (x != outer.left() || y != outer.top())
        window->move(x, y);
}

void fitOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size().shrunkBy(Placement::decoration(window));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    keepOnScreen(window);
}

namespace {

// Fits a window once more when it is framed and its own decoration is known.
class FitWhenFramed : public QObject
{
public:
    explicit FitWhenFramed(QWidget *window) : QObject(window), window_(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Expose)
            return false;
        fitOnScreen(window_);
        // Framed now (some platforms frame a window as it is shown, others when it is exposed).
        if (window_->frameGeometry() != window_->geometry()) {
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *window_;
};

} // namespace

void fitOnScreenWhenFramed(QWidget *window)
{
    fitOnScreen(window);
    if (window->windowHandle() && window->windowHandle()->isExposed())
        return;      // framed already: its own decoration was used
    window->winId(); // the native window, whose first exposure is watched
    window->windowHandle()->installEventFilter(new FitWhenFramed(window));
}

#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

class QWidget;

/// Where dialogs put themselves when they load. The arithmetic works on twips of screen
/// coordinates (outer sizes: border and title bar included) and is kept apart from the widgets so
/// it can be checked without windows.
namespace Placement {

/// Left and top that centre a form of `form` size on a screen of `screen` size.
QPointF centred(const QSizeF &screen, const QSizeF &form);
/// Left and top over the frame: ((frame width - frame left - form width) / 2, the same for the
/// height and top). This does not centre on a frame away from the screen's corner; it is the
/// rule the dialogs have always followed.
QPointF overFrame(const QRectF &frame, const QSizeF &form);
/// Centred across the screen, a sixth of the screen's height from its top.
QPointF upperScreen(const QSizeF &screen, const QSizeF &form);
/// 4300 twips right of and 2100 twips below the frame's top left corner.
QPointF offsetFromFrame(const QRectF &frame);

/// Rounds to the nearest whole number, halves to the even one.
int roundHalfEven(double value);

/// The left border and the title bar (with the top border) that the pointer offsets dx = 60 and
/// dy = 300 allow for, twips.
inline constexpr double designBorder = 60;
inline constexpr double designTitleBar = 300;

/// The screen pixel the pointer goes to: ((form left + button left + button width / 2 + dx) /
/// 15, (form top + button top + button height / 2 + dy) / 15), each rounded halves to even.
/// `form` is the form's top left, `button` the button's geometry in its parent, all in twips.
QPoint pointerTarget(const QPointF &form, const QRectF &button, double dx = 60, double dy = 300);

/// The window manager's decoration of `window`: its own once it is framed, before that that of
/// a window already framed; none for a frameless window or where nothing is decorated.
QMargins decoration(const QWidget *window);
/// A widget's outer geometry on the screen in pixels, border and title bar included, also
/// before the window manager has framed it.
QRect outerGeometry(const QWidget *window);
/// outerGeometry in twips.
QRectF outerTwips(const QWidget *window);
/// The size of the screen that shows `window` (the primary screen if none), in twips.
QSizeF screenTwips(const QWidget *window);
/// The frame window the dialogs place themselves over: the window named "MDIForm1" among
/// `form`'s ancestors, else the top-level window of that name, else `form`'s outermost
/// ancestor window; null when there is none.
QWidget *frameFor(const QWidget *form);

} // namespace Placement

/// Moves `window` to the centre of its screen.
void centreOnScreen(QWidget *window);
/// Moves `window` by the over-the-frame rule; without a frame it is centred on the screen.
void placeOverFrame(QWidget *window, const QWidget *frame = nullptr);
/// Moves `window` to the upper part of its screen.
void placeUpperScreen(QWidget *window);
/// Moves `window` to a fixed offset from the frame; without a frame it is centred on the screen.
void placeOffsetFromFrame(QWidget *window, const QWidget *frame = nullptr);
/// Moves `window` just far enough to lie whole on its screen's available area; one larger than
/// the area goes to its top left corner.
void keepOnScreen(QWidget *window);
/// Puts the mouse pointer onto `button` of `window` by Placement::pointerTarget, with the
/// window's real decoration (Placement::decoration) in place of the one the offsets allow for:
/// the form's left and top count as lying designBorder and designTitleBar outside its client
/// area. Where the platform does not let a program move the pointer, nothing happens.
void movePointerToButton(QWidget *window, QWidget *button, int dx = 60, int dy = 300);
/// Shrinks `window` to its screen's available area if it is larger, then moves it onto it.
void fitOnScreen(QWidget *window);
/// fitOnScreen now and again at the window's first exposure, when the window manager has
/// framed it.
void fitOnScreenWhenFramed(QWidget *window);

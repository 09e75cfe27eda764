#include "platform/Pointer.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {

// The one override cursor this module has pushed, if any; overrides pushed by others (dialogs,
// Qt itself) are left alone.
int appCode = Pointer::Default;

Qt::CursorShape shapeFor(int code)
{
    switch (code) {
    case Pointer::Arrow:
        return Qt::ArrowCursor;
    case Pointer::Cross:
        return Qt::CrossCursor;
    case Pointer::IBeam:
        return Qt::IBeamCursor;
    case Pointer::Hourglass:
        return Qt::WaitCursor;
    case Pointer::ArrowHourglass:
        return Qt::BusyCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

void setApplicationPointer(int code)
{
    if (code == appCode)
        return;
    if (code == Pointer::Default) {
        QApplication::restoreOverrideCursor();
    } else if (appCode == Pointer::Default) {
        QApplication::setOverrideCursor(QCursor(shapeFor(code)));
    } else {
        QApplication::changeOverrideCursor(QCursor(shapeFor(code)));
    }
    appCode = code;
}

int applicationPointer()
{
    return appCode;
}

// Top-level windows keep WA_SetCursor after unsetCursor, so the code is kept beside the cursor.
const char windowCodeProperty[] = "tarnwickPointer";

void setWindowPointer(QWidget *window, int code)
{
    if (!window)
        return;
    if (code == Pointer::Default)
        window->unsetCursor();
    else
        window->setCursor(shapeFor(code));
    window->setProperty(windowCodeProperty, code);
}

int windowPointer(const QWidget *window)
{
    if (!window)
        return Pointer::Default;
    const QVariant code = window->property(windowCodeProperty);
    return code.isValid() ? code.toInt() : int(Pointer::Default);
}

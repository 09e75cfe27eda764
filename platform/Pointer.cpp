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

int codeFor(Qt::CursorShape shape)
{
    switch (shape) {
    case Qt::CrossCursor:
        return Pointer::Cross;
    case Qt::IBeamCursor:
        return Pointer::IBeam;
    case Qt::WaitCursor:
        return Pointer::Hourglass;
    case Qt::BusyCursor:
        return Pointer::ArrowHourglass;
    default:
        return Pointer::Arrow;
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

void setWindowPointer(QWidget *window, int code)
{
    if (!window)
        return;
    if (code == Pointer::Default)
        window->unsetCursor();
    else
        window->setCursor(shapeFor(code));
}

int windowPointer(const QWidget *window)
{
    if (!window || !window->testAttribute(Qt::WA_SetCursor))
        return Pointer::Default;
    return codeFor(window->cursor().shape());
}

#include "platform/CancelInput.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QWidget>

bool isCancelKey(const QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        return static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
    if (event->type() == QEvent::Shortcut)
        return static_cast<const QShortcutEvent *>(event)->key() == QKeySequence(Qt::Key_Escape);
    return false;
}

bool isOnButton(const QEvent *event, const QWidget *window, const QWidget *button)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    if (!button->isVisible())
        return false;
    const QPoint at = static_cast<const QMouseEvent *>(event)->position().toPoint();
    return window->childAt(at) == button;
}

#pragma once

class QEvent;
class QWidget;

/// Escape pressed, as a key or as a shortcut: the key that stops a run.
bool isCancelKey(const QEvent *event);

/// True when `event` is mouse input over `button` (visible) of the top-level window it arrived
/// at, `window`.
bool isOnButton(const QEvent *event, const QWidget *window, const QWidget *button);

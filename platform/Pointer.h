#pragma once

class QWidget;

/// Mouse-pointer codes, with the toolkit's numbers.
namespace Pointer {
enum Code : int {
    Default = 0,
    Arrow = 1,
    Cross = 2,
    IBeam = 3,
    Hourglass = 11,
    ArrowHourglass = 13,
};
} // namespace Pointer

/// Sets the pointer of the whole application. Any code but the default installs one override
/// cursor (repeating a code replaces it, it never stacks); the default removes it.
void setApplicationPointer(int code);
/// The code last set by setApplicationPointer (Pointer::Default when none is in force).
int applicationPointer();

/// Sets the pointer shown over one window; the default code unsets the window's own cursor.
void setWindowPointer(QWidget *window, int code);
/// The code matching the window's cursor (Pointer::Default when it has none of its own).
int windowPointer(const QWidget *window);

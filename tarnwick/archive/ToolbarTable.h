#pragma once

#include <QString>

/// What the archive window's toolbar is made of, per tool button 1 to 8.
struct ToolbarButton
{
    const char *normal;
    const char *disabled; ///< nullptr for New and Open, which are never disabled
    const char *hover;
    const char *pressed;
    const char *holder;  ///< the image control that keeps the resting face
    QString (*help)();   ///< its help text in the frame's bottom panel
    int left;            ///< twips in the toolbar
    const char *command; ///< the menu entry whose command the button runs
    int commandIndex;
};

/// Buttons by number (index 0 unused).
const ToolbarButton &toolbarButton(int i);

/// The buttons in the order the pointer poll compares them.
inline constexpr int toolbarButtonCount = 8;

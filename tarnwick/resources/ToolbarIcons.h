#pragma once

#include "tarnwick/resources/FaceTone.h"

class QPainter;

// The pictures of the eight tool buttons.
enum class ToolIcon { NewZip, Open, Add, Extract, Delete, ShowPath, View, Comment };

// Side of the square box each icon is drawn in, in pixels.
constexpr int toolIconSize = 24;

// Draws `icon` into the box (0, 0, toolIconSize, toolIconSize) of `p`.
void drawToolIcon(QPainter &p, ToolIcon icon, FaceTone tone);

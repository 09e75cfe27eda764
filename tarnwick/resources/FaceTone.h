#pragma once

#include <QColor>

// How a drawing's colours are shown: as drawn, flat black and grey, or greyed out.
enum class FaceTone { Colour, Mono, Greyed };

// Maps a drawing colour to the colour shown in `tone`; alpha is kept.
QColor toned(FaceTone tone, const QColor &colour);

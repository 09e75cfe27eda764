#include "tarnwick/resources/FaceTone.h"

#include <algorithm>

QColor toned(FaceTone tone, const QColor &colour)
{
    if (tone == FaceTone::Colour)
        return colour;
    const double luma = (0.299 * colour.redF() + 0.587 * colour.greenF() + 0.114 * colour.blueF());
    double grey = luma;
    if (tone == FaceTone::Mono) {
        // A little extra contrast keeps the black-and-grey icon from looking washed out.
        grey = std::clamp((luma - 0.5) * 1.2 + 0.5, 0.0, 1.0);
    } else {
        // Greyed: everything between the button's shadow grey and near white.
        grey = 0.50 + luma * 0.42;
    }
    QColor out = QColor::fromRgbF(grey, grey, grey);
    out.setAlphaF(colour.alphaF());
    return out;
}

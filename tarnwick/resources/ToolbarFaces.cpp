/*
 * Paints the toolbar's button faces at run time and hands them out by name. A request runs from
 * toolbarFace through findFace, which turns the name into a table row and a state, to drawFace,
 * which lays the edge, icon and label on a grey ground. Finished pixmaps stay in a cache keyed by
 * name and ratio. Positions are in logical pixels, which the painter scales by the image's device
 * pixel ratio; panelBitmap instead works in device pixels and is not cached.
 */
#include "tarnwick/resources/ToolbarFaces.h"

#include "tarnwick/resources/BlockMotif.h"
#include "tarnwick/resources/ToolbarIcons.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

enum class FaceState { Normal, Disabled, Hover, Pressed };

struct ButtonFaces
{
    ToolIcon icon;
    const char *label;
    const char *normal;
    const char *disabled; // nullptr: the button is never disabled
    const char *hover;
    const char *pressed;
};

// Labels are only marked for translation here and looked up in drawFace, so both places must use
// the context "ToolbarFaces". A face name may stand only once in the table, because findFace stops
// at the first match.
const std::array<ButtonFaces, 8> buttons = {{
    {ToolIcon::NewZip, QT_TRANSLATE_NOOP("ToolbarFaces", "New Zip File"), "unzipdis", nullptr,
     "ZipUp", "ZipDown"},
    {ToolIcon::Open, QT_TRANSLATE_NOOP("ToolbarFaces", "Open File"), "opendis", nullptr, "OpenUp",
     "OpenDown"},
    {ToolIcon::Add, QT_TRANSLATE_NOOP("ToolbarFaces", "Add Files"), "adddis", "adddisa", "AddUp",
     "AddDown"},
    {ToolIcon::Extract, QT_TRANSLATE_NOOP("ToolbarFaces", "Extract"), "extdis", "extdisa",
     "UnzipUp", "UnzipDn"},
    {ToolIcon::Delete, QT_TRANSLATE_NOOP("ToolbarFaces", "Delete Files"), "deldis", "deldisa",
     "DeleteUp", "DeleteDown"},
    {ToolIcon::ShowPath, QT_TRANSLATE_NOOP("ToolbarFaces", "Show Path"), "PathDis", "pathdisa",
     "pathUp", "PathDn"},
    {ToolIcon::View, QT_TRANSLATE_NOOP("ToolbarFaces", "View"), "viewdis", "viewdisa", "NewUp",
     "NewDown"},
    {ToolIcon::Comment, QT_TRANSLATE_NOOP("ToolbarFaces", "Comment"), "ccomdis", "comdis", "Commup",
     "CommDn"},
}};

constexpr int faceWidth = 72;
constexpr int faceHeight = 42;
constexpr int artWidth = 71; // the tool buttons are 71 pixels wide
// Integer division: (71 - 24) / 2 = 23, so 23 pixels stay free on the left and 24 on the right.
constexpr int iconLeft = (artWidth - toolIconSize) / 2;
constexpr int iconTop = 3;
constexpr int labelBaseline = 38;

const QColor buttonGrey(192, 192, 192);
const QColor edgeLight(255, 255, 255);
const QColor edgeDark(128, 128, 128);
const QColor labelInk(0, 0, 0);
const QColor labelGreyed(128, 128, 128);

// Zero or a negative request falls back to the application's ratio, and to 1.0 when no application
// object exists.
qreal effectiveRatio(qreal requested)
{
    if (requested > 0)
        return requested;
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// The size is in logical pixels: 72 x 42 at ratio 1.5 gives 108 x 63 device pixels. The pixels
// start uninitialised, so the caller has to fill the image before drawing on it.
QImage canvas(int width, int height, qreal ratio)
{
    QImage image(std::lround(width * ratio), std::lround(height * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Tries 11 pixels down to 8 and keeps the first size at which the label takes at most 65 pixels,
// three free on each side. If none fits, the font stays at 8 and the label is wider than that.
QFont labelFont(const QString &label)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Segoe UI"),
                      QStringLiteral("Tahoma"), QStringLiteral("Arial")});
    font.setHintingPreference(QFont::PreferNoHinting);
    // Colour fringes from sub-pixel text would break the flat grey faces.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    // Shrink only if a label would not fit between the edges.
    for (int px = 11; px > 7; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(label) <= artWidth - 6)
            break;
    }
    return font;
}

// The second colour is painted last, so it owns the top right and bottom left corner pixels.
// Swapping the two colours turns a raised edge into a sunken one.
void drawEdge(QPainter &p, const QColor &topLeft, const QColor &bottomRight)
{
    p.fillRect(0, 0, artWidth, 1, topLeft);
    p.fillRect(0, 0, 1, faceHeight, topLeft);
    p.fillRect(0, faceHeight - 1, artWidth, 1, bottomRight);
    p.fillRect(artWidth - 1, 0, 1, faceHeight, bottomRight);
}

// The engraved look of greyed faces: a white copy just below and right. One pixel at 1x; half
// a pixel at high density, where a full one would look heavy.
qreal engraveOffset(qreal ratio)
{
    return ratio >= 2 ? 0.5 : 1.0;
}

// The icon goes into a transparent image of its own first, because its outline is needed as a mask
// for the white copy.
void drawGreyedIcon(QPainter &p, ToolIcon icon, qreal ratio)
{
    QImage art = canvas(toolIconSize, toolIconSize, ratio);
    art.fill(Qt::transparent);
    {
        QPainter ap(&art);
        drawToolIcon(ap, icon, FaceTone::Greyed);
    }
    // The copy shares its pixels with `art` until the painter below writes to it, then detaches,
    // so `art` keeps its greys.
    QImage shadow = art;
    {
        QPainter sp(&shadow);
        // SourceIn keeps the alpha already in the image and replaces the colour, which turns the
        // whole icon into a white silhouette.
        sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        sp.fillRect(QRect(0, 0, toolIconSize, toolIconSize), edgeLight);
    }
    const qreal d = engraveOffset(ratio);
    // The shadow goes first; the icon then covers it except for a rim at the lower right.
    p.drawImage(QPointF(iconLeft + d, iconTop + d), shadow);
    p.drawImage(QPointF(iconLeft, iconTop), art);
}

QImage drawFace(const ButtonFaces &button, FaceState state, qreal ratio)
{
    QImage image = canvas(faceWidth, faceHeight, ratio);
    image.fill(buttonGrey);
    QPainter p(&image);
    if (state == FaceState::Hover)
        drawEdge(p, edgeLight, edgeDark);
    else if (state == FaceState::Pressed)
        drawEdge(p, edgeDark, edgeLight);

    // A pressed face moves icon and label by one pixel. The edge is already drawn at this point
    // and stays where it is.
    const int shift = state == FaceState::Pressed ? 1 : 0;
    p.translate(shift, shift);

    if (state == FaceState::Disabled) {
        drawGreyedIcon(p, button.icon, ratio);
    } else {
        // Saved and restored so that the icon's offset does not carry over to the label.
        p.save();
        p.translate(iconLeft, iconTop);
        drawToolIcon(p, button.icon,
                     state == FaceState::Normal ? FaceTone::Mono : FaceTone::Colour);
        p.restore();
    }

    const QString label = QCoreApplication::translate("ToolbarFaces", button.label);
    const QFont font = labelFont(label);
    p.setFont(font);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Rounded to a whole logical pixel: a label 40 wide gives 15.5, hence 16.
    const qreal x = std::round((artWidth - QFontMetricsF(font).horizontalAdvance(label)) / 2);
    if (state == FaceState::Disabled) {
        p.setPen(edgeLight);
        p.drawText(QPointF(x + engraveOffset(ratio), labelBaseline + engraveOffset(ratio)), label);
        p.setPen(labelGreyed);
    } else {
        p.setPen(labelInk);
    }
    p.drawText(QPointF(x, labelBaseline), label);
    return image;
}

// Compares names with regard to case. The outputs are written only on a match, and `button` then
// points into the static table, so it stays valid.
bool findFace(const QString &name, const ButtonFaces **button, FaceState *state)
{
    for (const ButtonFaces &b : buttons) {
        const std::array<std::pair<const char *, FaceState>, 4> faces = {{
            {b.normal, FaceState::Normal},
            {b.disabled, FaceState::Disabled},
            {b.hover, FaceState::Hover},
            {b.pressed, FaceState::Pressed},
        }};
        for (const auto &[faceName, faceState] : faces) {
            if (faceName && name == QLatin1String(faceName)) {
                *button = &b;
                *state = faceState;
                return true;
            }
        }
    }
    return false;
}

} // namespace

QPixmap toolbarFace(const QString &name, qreal devicePixelRatio)
{
    const ButtonFaces *button = nullptr;
    FaceState state = FaceState::Normal;
    if (!findFace(name, &button, &state))
        return {};
    const qreal ratio = effectiveRatio(devicePixelRatio);
    // Faces are swapped on every pointer move over the toolbar: draw each once.
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('@') + QString::number(ratio);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, QPixmap::fromImage(drawFace(*button, state, ratio)));
    return *it;
}

QStringList toolbarFaceNames()
{
    QStringList names;
    for (const ButtonFaces &b : buttons) {
        for (const char *name : {b.normal, b.disabled, b.hover, b.pressed}) {
            if (name)
                names << QString::fromLatin1(name);
        }
    }
    return names;
}

QPixmap panelBitmap(qreal devicePixelRatio)
{
    const qreal ratio = effectiveRatio(devicePixelRatio);
    // Drawn at the device size so the small motif stays pixel-sharp at any ratio.
    const int side = std::lround(12 * ratio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawBlockMotif(p, side);
    p.end();
    // Set only after drawing. Set earlier, it would make the painter scale a motif that is already
    // given its device size, 18 pixels at ratio 1.5.
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

#include "tarnwick/resources/BlockMotif.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

const std::array<QColor, 6> stripes = {QColor(226, 52, 52),  QColor(246, 146, 30),
                                       QColor(250, 214, 40), QColor(60, 176, 72),
                                       QColor(44, 120, 216), QColor(140, 72, 190)};
const QColor outline(36, 36, 44);
const QColor metal(236, 236, 240);
const QColor metalDark(120, 120, 132);

void drawBlock(QPainter &p, int x, int y, int w, int h, int firstStripe, int size)
{
    const int o = size >= 40 ? 2 : 1;
    p.fillRect(x, y, w, h, outline);
    const int ix = x + o, iy = y + o, iw = w - 2 * o, ih = h - 2 * o;
    const int count = size >= 32 ? 5 : (size >= 16 ? 4 : 3);
    for (int i = 0; i < count; ++i) {
        const int top = iy + i * ih / count;
        const int bottom = iy + (i + 1) * ih / count;
        p.fillRect(ix, top, iw, bottom - top, stripes[(firstStripe + i) % stripes.size()]);
    }
    // The zipper runs down the middle; its teeth alternate from side to side.
    const int zw = size >= 64 ? 5 : (size >= 32 ? 3 : 1);
    const int zx = x + (w - zw) / 2;
    const int toothH = std::max(1, size / 24);
    if (zw == 1) {
        for (int ty = iy; ty < iy + ih; ++ty)
            p.fillRect(zx, ty, 1, 1, ((ty - iy) / toothH) % 2 ? metalDark : metal);
    } else {
        const int tw = (zw + 1) / 2;
        p.fillRect(zx + zw / 2, iy, 1, ih, metalDark);
        for (int ty = iy, n = 0; ty < iy + ih; ty += toothH, ++n)
            p.fillRect(n % 2 ? zx + zw - tw : zx, ty, tw, std::min(toothH, iy + ih - ty), metal);
    }
    // The slider sits at the top; its pull hangs down over the stripes.
    const int pw = size >= 32 ? zw + 2 * o + 2 : 3;
    const int ph = std::max(4, ih * 2 / 5);
    const int px = x + (w - pw) / 2;
    const int py = y - (size >= 32 ? o : 0);
    p.fillRect(px, py, pw, ph, outline);
    p.fillRect(px + o, py + o, pw - 2 * o, ph - 2 * o, metal);
    if (size >= 32)
        p.fillRect(px + pw / 2 - o / 2, py + ph - 2 * o - std::max(2, ph / 4), std::max(1, o),
                   std::max(2, ph / 4), metalDark);
}

} // namespace

void drawBlockMotif(QPainter &p, int size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The back block sits up and right, the front one down and left, overlapping it.
    const int m = size / 16;
    const int bw = (size * 5 + 4) / 8;
    const int bh = (size * 9 + 8) / 16;
    drawBlock(p, size - m - bw, m, bw, bh, 3, size);
    drawBlock(p, m, size - m - bh, bw, bh, 0, size);
    p.restore();
}

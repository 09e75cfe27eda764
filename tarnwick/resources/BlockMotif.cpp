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
    const int count = size >= 32 ? 6 : (size >= 16 ? 4 : 3);
    for (int i = 0; i < count; ++i) {
        const int top = iy + i * ih / count;
        const int bottom = iy + (i + 1) * ih / count;
        p.fillRect(ix, top, iw, bottom - top, stripes[(firstStripe + i) % stripes.size()]);
    }
    // The zipper runs down the middle; its teeth alternate from side to side.
    const int zw = size >= 32 ? 3 : 1;
    const int zx = x + (w - zw) / 2;
    const int toothH = size >= 40 ? 2 : 1;
    if (zw == 1) {
        for (int ty = iy; ty < iy + ih; ++ty)
            p.fillRect(zx, ty, 1, 1, ((ty - iy) / toothH) % 2 ? metalDark : metal);
    } else {
        p.fillRect(zx + 1, iy, 1, ih, metalDark);
        for (int ty = iy, n = 0; ty < iy + ih; ty += toothH, ++n)
            p.fillRect(n % 2 ? zx + 1 : zx, ty, 2, std::min(toothH, iy + ih - ty), metal);
    }
    // The pull hangs over the top edge.
    const int pw = size >= 32 ? std::max(5, size / 8 + 1) : 3;
    const int ph = std::max(3, size / 6);
    const int px = x + (w - pw) / 2;
    const int py = y - ph / 2 - 1;
    p.fillRect(px, py, pw, ph, outline);
    p.fillRect(px + 1, py + 1, pw - 2, ph - 2, metal);
    if (pw >= 5 && ph >= 5)
        p.fillRect(px + pw / 2, py + ph / 2, 1, std::max(1, ph / 4), metalDark);
}

} // namespace

void drawBlockMotif(QPainter &p, int size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const int m = size / 16;
    const int gap = std::max(1, size / 16);
    const int bw = (size - 2 * m - gap) / 2;
    const int pullRoom = std::max(2, size / 8);
    const int stagger = std::max(1, size / 12);
    const int bh = size - 2 * m - pullRoom - stagger;
    drawBlock(p, m, m + pullRoom + stagger, bw, bh, 0, size);
    drawBlock(p, size - m - bw, m + pullRoom, bw, bh, 3, size);
    p.restore();
}

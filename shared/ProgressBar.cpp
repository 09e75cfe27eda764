#include "shared/ProgressBar.h"

#include "platform/Twips.h"
#include "shared/PictureBox.h"

#include <cmath>

namespace {

constexpr qint32 userErrorBase = qint32(0x80040000u);
constexpr double twipsPerPixel = Twips::PerPixel; // the screen's, horizontally

[[noreturn]] void raise(int n, const char *member, const char *description)
{
    throw ProgressBarError(userErrorBase + n,
                           QStringLiteral("CProgressBar.") + QLatin1String(member),
                           QString::fromLatin1(description));
}

// Wraps like the bar's 16-bit Integer fields.
qint16 i16(qint64 v)
{
    return static_cast<qint16>(static_cast<quint16>(v & 0xFFFF));
}

} // namespace

ProgressBarError::ProgressBarError(qint32 n, const QString &src, const QString &text)
    : std::runtime_error(text.toStdString()), number(n), source(src), description(text)
{
}

qint64 roundHalfEven(double x)
{
    const double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return qint64(2.0 * std::round(x / 2.0));
    return qint64(r);
}

BlockLayout computeBlockLayout(double innerWidth, double innerHeight)
{
    BlockLayout l;
    l.margin = 2;
    l.gap = 3;
    l.height = i16(roundHalfEven(innerHeight - 2.0 * l.margin));
    if (l.height <= 0) {
        // No room for a block: nothing to draw, and no pitch to divide by.
        l.height = 0;
        return l;
    }
    l.width = i16(roundHalfEven(double(l.height) * 2.0 / 3.0));
    const qint16 pitch = i16(l.width + l.gap);
    l.count = i16(roundHalfEven(innerWidth) / pitch + 1);
    return l;
}

BlockFit fitWidth(const BlockLayout &l, int innerWidth)
{
    if (l.height <= 0)
        return {0, i16(innerWidth)};
    const qint16 pitch = i16(l.width + l.gap);
    const qint16 inner = i16(innerWidth);
    qint16 count = l.count;
    qint16 needed = i16(l.gap + i16(count * pitch));
    const qint16 over = i16(needed - inner);
    const qint16 under = i16(inner - i16(needed - l.width - l.gap));
    if (over >= under) {
        count = i16(count - 1);
        needed = i16(l.gap + i16(count * pitch));
    }
    return {count, needed};
}

int filledBlocks(qint32 value, qint32 min, qint32 max, int count)
{
    if (max <= min || count <= 0)
        return 0;
    const double share = (double(value) - double(min)) / (double(max) - double(min));
    const double filled = share * count;
    if (filled <= 0)
        return 0;
    if (filled >= count)
        return count;
    return int(roundHalfEven(filled));
}

void CProgressBar::setCanvas(QObject *object)
{
    auto *box = qobject_cast<PictureBox *>(object);
    if (!box)
        raise(1, "Canvas", "Canvas property must be of type PictureBox.");
    canvas_ = box;
    box->setForeColor(foreColor_);
    box->setBackColor(backColor_);
    box->setScaleMode(PictureBox::Pixels);
    resizeEx();
}

void CProgressBar::setValue(qint32 v)
{
    value_ = v > max_ ? max_ : (v < min_ ? min_ : v);
    refresh();
}

void CProgressBar::setMin(qint32 v)
{
    if (!(v < max_))
        raise(2, "Min", "Min property must be less than Max.");
    min_ = v;
    refresh();
}

void CProgressBar::setMax(qint32 v)
{
    if (!(v > min_))
        raise(3, "Max", "Max property must be greater than Min.");
    max_ = v;
    refresh();
}

void CProgressBar::setForeColor(quint32 colour)
{
    foreColor_ = colour;
    if (canvas_) {
        canvas_->setForeColor(colour);
        refresh();
    }
}

void CProgressBar::setBackColor(quint32 colour)
{
    backColor_ = colour;
    if (canvas_) {
        canvas_->setBackColor(colour);
        refresh();
    }
}

void CProgressBar::refresh(const QVariant &clearFirst)
{
    if (!canvas_)
        return;
    if (clearFirst.isValid() && clearFirst.toBool())
        canvas_->cls();
    drawBlocks();
}

void CProgressBar::resize()
{
    if (!canvas_)
        return;
    computeLayout();
    refresh(true);
}

void CProgressBar::resizeEx()
{
    if (inResizeEx_ || !canvas_)
        return;
    computeLayout();
    if (layout_.height > 0) {
        const int inner = int(roundHalfEven(canvas_->scaleWidth()));
        const BlockFit fit = fitWidth(layout_, inner);
        layout_.count = fit.count;
        const int border = int(roundHalfEven(canvas_->widthTwips() - inner * twipsPerPixel));
        inResizeEx_ = true;
        struct Reset
        {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{inResizeEx_};
        canvas_->setWidthTwips(int(fit.innerWidth * twipsPerPixel) + border);
    }
    refresh(true);
}

void CProgressBar::computeLayout()
{
    layout_ = computeBlockLayout(canvas_->scaleWidth(), canvas_->scaleHeight());
}

void CProgressBar::drawBlocks()
{
    const int count = layout_.count;
    const int filled = filledBlocks(value_, min_, max_, count);
    canvas_->setForeColor(foreColor_);
    const int top = layout_.margin;
    const int bottom = layout_.margin + layout_.height - 1;
    const int pitch = layout_.width + layout_.gap;
    int x = layout_.margin;
    for (int block = 1; block <= filled; ++block, x += pitch)
        canvas_->fillBox(x, top, x + layout_.width, bottom);
    if (filled < count) {
        canvas_->setForeColor(backColor_);
        for (int block = filled + 1; block <= count; ++block, x += pitch)
            canvas_->fillBox(x, top, x + layout_.width, bottom);
    }
}

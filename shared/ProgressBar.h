#pragma once

#include "shared/PictureBox.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <stdexcept>

/// Raised by CProgressBar when a store is refused; the bar is left as it was.
struct ProgressBarError : std::runtime_error
{
    ProgressBarError(qint32 number, const QString &source, const QString &description);

    qint32 number;       ///< the user-error base 0x80040000 plus 1 to 3
    QString source;      ///< "CProgressBar." and the member's name
    QString description; ///< the text shown to a developer
};

/// Block geometry in pixels, all 16-bit as the bar keeps them.
struct BlockLayout
{
    qint16 margin = 0; ///< first block's distance from the inner left and top edges
    qint16 gap = 0;    ///< empty pixels between blocks
    qint16 height = 0;
    qint16 width = 0;
    qint16 count = 0;
};

/// The layout for an inner canvas of the given size. A canvas 4 pixels high or less has no room
/// for a block: the layout then has no blocks and a zero block size.
BlockLayout computeBlockLayout(double innerWidth, double innerHeight);

/// The block count and inner width that fit `innerWidth` to whole blocks of `layout`
/// (ties go to the narrower bar). A layout without blocks keeps the width as it is.
struct BlockFit
{
    qint16 count = 0;
    qint16 innerWidth = 0;
};
BlockFit fitWidth(const BlockLayout &layout, int innerWidth);

/// How many of `count` blocks show `value` in min..max, rounded half to even, within 0..count.
int filledBlocks(qint32 value, qint32 min, qint32 max, int count);

/// Nearest whole number, halves to the even one.
qint64 roundHalfEven(double x);

/// A progress bar of separate filled blocks, drawn on a PictureBox its owner supplies.
/// Setting the canvas fits the box's width to a whole number of blocks. Stores of Value are held
/// within Min..Max; Min and Max refuse a store that would not keep Min < Max.
class CProgressBar
{
public:
    static constexpr quint32 defaultForeColor = 0x8000000D; // system highlight
    static constexpr quint32 defaultBackColor = 0x8000000F; // system button face

    /// Takes the drawing surface; anything but a PictureBox (nullptr included) raises error 1.
    void setCanvas(QObject *canvas);
    PictureBox *canvas() const { return canvas_; }

    void setValue(qint32 v);
    qint32 value() const { return value_; }
    /// Raises error 2 unless v < max(); Value is not re-clamped.
    void setMin(qint32 v);
    qint32 min() const { return min_; }
    /// Raises error 3 unless v > min(); Value is not re-clamped.
    void setMax(qint32 v);
    qint32 max() const { return max_; }

    void setForeColor(quint32 colour);
    quint32 foreColor() const { return foreColor_; }
    void setBackColor(quint32 colour);
    quint32 backColor() const { return backColor_; }

    /// Redraws every block; clears the canvas first when `clearFirst` is given and true.
    void refresh(const QVariant &clearFirst = QVariant());
    /// Lays the blocks out again for the canvas as it is, without touching its width.
    void resize();
    /// Lays the blocks out and fits the canvas width to them. Ignored while it runs, so the
    /// canvas's resize notification may be answered with it.
    void resizeEx();

    qint16 blockMargin() const { return layout_.margin; }
    qint16 blockGap() const { return layout_.gap; }
    qint16 blockHeight() const { return layout_.height; }
    qint16 blockWidth() const { return layout_.width; }
    qint16 blockCount() const { return layout_.count; }

private:
    void drawBlocks();
    void computeLayout();

    QPointer<PictureBox> canvas_;
    qint32 value_ = 0;
    qint32 min_ = 0;
    qint32 max_ = 100;
    quint32 foreColor_ = defaultForeColor;
    quint32 backColor_ = defaultBackColor;
    BlockLayout layout_;
    bool inResizeEx_ = false;
};

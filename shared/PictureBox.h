#pragma once

#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cstdint>

/// A picture box with a persistent drawing: everything drawn goes into a kept image that
/// paintEvent copies to the screen, so the drawing survives being covered and uncovered.
///
/// Colours are 32-bit OLE colours: a value with the high bit set names system colour n
/// (0x80000000 + n), resolved from the widget's palette; any other value is 0x00BBGGRR.
/// Coordinates of the drawing operations are in the units of ScaleMode (1 twips, 3 pixels),
/// measured from the top left of the inner area.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    enum ScaleModeValue : int { TwipUnits = 1, Pixels = 3 };
    enum BorderStyleValue : int { NoBorder = 0, FixedSingle = 1 };

    explicit PictureBox(QWidget *parent = nullptr);

    quint32 foreColor() const { return foreColor_; }
    void setForeColor(quint32 colour);
    quint32 backColor() const { return backColor_; }
    /// Like the toolkit's picture box, a new background colour erases the drawing.
    void setBackColor(quint32 colour);

    int scaleMode() const { return scaleMode_; }
    void setScaleMode(int mode);
    /// Inner width and height in the units of ScaleMode.
    double scaleWidth() const;
    double scaleHeight() const;

    /// Outer width in twips (border included), read and written.
    int widthTwips() const;
    void setWidthTwips(int twips);

    /// 1 draws a sunken 3D border of borderPixels() on each side; 0 none.
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    int borderPixels() const { return borderStyle_ == FixedSingle ? 2 : 0; }
    QSize innerSize() const;

    /// Clears the drawing to the background colour.
    void cls();
    /// Fills the box with corners (x1, y1) and (x2, y2), both included, in the current ForeColor.
    void fillBox(double x1, double y1, double x2, double y2);

    const QImage &image() const { return image_; }

    /// The colour an OLE colour value stands for, system colours taken from `palette`.
    static QColor resolveColour(quint32 colour, const QPalette &palette);

signals:
    /// The box changed size; its owner may answer by refitting what it draws.
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int toPixels(double units) const;
    void fitImage();

    quint32 foreColor_ = 0x80000012; // button text
    quint32 backColor_ = 0x8000000F; // button face
    int scaleMode_ = TwipUnits;
    int borderStyle_ = FixedSingle;
    QImage image_;
};

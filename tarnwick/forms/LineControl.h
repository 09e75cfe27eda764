#pragma once

#include <QColor>
#include <QWidget>

/// A line control: a one-pixel line between two points of its parent, given in twips.
/// It takes no mouse input and is clipped by the parent like any child.
class LineControl : public QWidget
{
    Q_OBJECT
public:
    LineControl(const QString &name, const QColor &colour, QWidget *parent);

    /// Moves both ends (parent coordinates, twips).
    void setEnds(int x1, int y1, int x2, int y2);
    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

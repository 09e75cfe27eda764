#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

/// A borderless picture box used as a flat tool button: it shows whichever face it is given and
/// reports mouse events with the toolkit's arguments (button code 1 left, 2 right, 4 middle;
/// x and y in its own twips). A press and release inside it, with any button, is a click.
class ToolButton : public QWidget
{
    Q_OBJECT
public:
    ToolButton(const QString &name, QWidget *parent);

    /// Shows `picture`; `faceName` says which face it is.
    void setPicture(const QString &faceName, const QPixmap &picture);
    QString faceName() const { return faceName_; }

    QSize sizeHint() const override;

signals:
    void mouseDown(int button, int shift, int x, int y);
    void mouseMove(int button, int shift, int x, int y);
    void mouseUp(int button, int shift, int x, int y);
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString faceName_;
    QPixmap picture_;
    bool pressedInside_ = false;
};

/// The toolkit's button code of a Qt mouse button (set), 0 for none.
int buttonCode(Qt::MouseButtons buttons);

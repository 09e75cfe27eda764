#pragma once

#include <QFont>
#include <QPainter>

#include <vector>

class QPrinter;

/// A printer's page as a drawing surface in twips: a current position, a coordinate origin that
/// can be shifted and a current font. Printing a text writes it at the current position and
/// moves the position to the start of the next line (x = 0). The fields of a tab-separated text
/// start at the tab stops; a field that runs past the next stop pushes the rest along, so no
/// field is printed over another.
class PrintSurface
{
public:
    explicit PrintSurface(QPrinter &printer);
    PrintSurface(const PrintSurface &) = delete;
    PrintSurface &operator=(const PrintSurface &) = delete;

    /// Opens the document; false when the printer cannot be opened.
    bool begin();
    /// Ends the current page and starts the next; false when the printer failed.
    bool newPage();
    /// Ends the document, which the printer then prints; false when the printer failed.
    bool end();

    /// The position in the current coordinates.
    double currentX() const { return x_ - originX_; }
    double currentY() const { return y_ - originY_; }
    void setCurrentX(double x) { x_ = originX_ + x; }
    void setCurrentY(double y) { y_ = originY_ + y; }
    /// Puts the coordinate origin at the current position: it becomes (0, 0).
    void moveOriginToPosition();
    /// No shift: the origin is the printable area's top left corner.
    void resetOrigin();

    /// The height of the printable area.
    double scaleHeight() const;

    void setFontName(const QString &name);
    void setFontSize(double points);
    void setBold(bool bold);
    const QFont &font() const { return font_; }

    /// Where the fields of a tab-separated text start, from the line's start.
    void setTabStops(std::vector<double> stops) { stops_ = std::move(stops); }

    /// Writes `text` at the position; the position moves to the start of the next line.
    void printText(const QString &text);

private:
    double toDevice(double twips) const;
    double toTwips(double device) const;
    void drawAt(double xTwips, const QString &text);

    QPrinter &printer_;
    QPainter painter_;
    QFont font_;
    std::vector<double> stops_;
    // Absolute position and origin, twips from the printable area's top left corner.
    double x_ = 0, y_ = 0;
    double originX_ = 0, originY_ = 0;
};

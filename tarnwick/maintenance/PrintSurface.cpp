#include "tarnwick/maintenance/PrintSurface.h"

#include <QFontMetricsF>
#include <QPrinter>

#include <algorithm>

namespace {
constexpr double twipsPerInch = 1440.0;
} // namespace

PrintSurface::PrintSurface(QPrinter &printer) : printer_(printer) {}

bool PrintSurface::begin()
{
    if (!painter_.begin(&printer_))
        return false;
    painter_.setPen(Qt::black);
    return true;
}

bool PrintSurface::newPage()
{
    if (!printer_.newPage())
        return false;
    x_ = originX_;
    y_ = originY_;
    return true;
}

bool PrintSurface::end()
{
    // The document is only handed on when the painter ends; a failure shows in the state.
    const bool ended = painter_.end();
    return ended && printer_.printerState() != QPrinter::Error;
}

void PrintSurface::moveOriginToPosition()
{
    originX_ = x_;
    originY_ = y_;
}

void PrintSurface::resetOrigin()
{
    originX_ = 0;
    originY_ = 0;
}

double PrintSurface::scaleHeight() const
{
    return toTwips(printer_.height());
}

void PrintSurface::setFontName(const QString &name)
{
    font_.setFamily(name);
}

void PrintSurface::setFontSize(double points)
{
    font_.setPointSizeF(points);
}

void PrintSurface::setBold(bool bold)
{
    font_.setBold(bold);
}

double PrintSurface::toDevice(double twips) const
{
    return twips * printer_.resolution() / twipsPerInch;
}

double PrintSurface::toTwips(double device) const
{
    return device * twipsPerInch / printer_.resolution();
}

void PrintSurface::drawAt(double xTwips, const QString &text)
{
    // Metrics of the printer, not of the screen: the position is the top of the line.
    const QFontMetricsF metrics(font_, &printer_);
    painter_.drawText(QPointF(toDevice(xTwips), toDevice(y_) + metrics.ascent()), text);
}

void PrintSurface::printText(const QString &text)
{
    painter_.setFont(font_);
    const QFontMetricsF metrics(font_, &printer_);
    if (!text.contains(QChar(9))) {
        if (!text.isEmpty())
            drawAt(x_, text);
    } else {
        const double blank = toTwips(metrics.horizontalAdvance(QLatin1Char(' ')));
        const QStringList fields = text.split(QChar(9));
        double end = x_ - blank;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString field = fields[i].trimmed();
            double left = end + blank;
            if (i < qsizetype(stops_.size()))
                left = std::max(left, x_ + stops_[i]);
            drawAt(left, field);
            end = left + toTwips(metrics.horizontalAdvance(field));
        }
    }
    x_ = originX_;
    y_ += toTwips(metrics.lineSpacing());
}

#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

/// A printed PDF read back through pdftotext: pages of lines of words, in points from the
/// paper's top left corner.
namespace PdfReader {

struct Word
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

struct Line
{
    QList<Word> words;    ///< left to right
    QString text() const; ///< the words joined by single blanks
    double top() const { return words.isEmpty() ? 0 : words.front().yMin; }
    double left() const { return words.isEmpty() ? 0 : words.front().xMin; }
    double height() const { return words.isEmpty() ? 0 : words.front().yMax - words.front().yMin; }
};

struct Page
{
    QSizeF size;
    QList<Line> lines; ///< top to bottom
};

/// The pages of `pdf`; empty when pdftotext failed.
QList<Page> readPages(const QString &pdf);

/// The names of the fonts the document uses (pdffonts).
QStringList fontNames(const QString &pdf);

} // namespace PdfReader

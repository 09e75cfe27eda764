/*
 * Runs the command-line tools pdftotext and pdffonts on a PDF and turns their text output into
 * values a test can compare. Words are collected page by page with their boxes, then grouped into
 * lines by their top edge. A tool that exits with an error gives an empty list, so callers should
 * check that something came back.
 */
#include "PdfReader.h"

#include "ArchiveBuilder.h"

#include <QRegularExpression>

#include <algorithm>

namespace PdfReader {

QString Line::text() const
{
    QStringList texts;
    for (const Word &w : words)
        texts.append(w.text);
    return texts.join(QLatin1Char(' '));
}

namespace {
QString unescaped(const QString &html)
{
    QString text = html;
    // "&amp;" is replaced last, in the return below. Done first, "&amp;lt;" would turn into "&lt;"
    // and then wrongly into "<".
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    // Ligatures the font used ("fi") are read back as their letters.
    return text.replace("&amp;", "&").normalized(QString::NormalizationForm_KC);
}

// Words of one line share their top; a line's words are sorted left to right.
QList<Line> linesOf(QList<Word> words)
{
    std::stable_sort(words.begin(), words.end(),
                     [](const Word &a, const Word &b) { return a.yMin < b.yMin; });
    QList<Line> lines;
    for (const Word &w : words) {
        // Measured from the line's first word, its topmost, so small offsets cannot add up: tops
        // of 100, 100.8 and 101.5 give two lines, as 101.5 is 1.5 from 100.
        if (lines.isEmpty() || w.yMin - lines.back().words.front().yMin > 1.0)
            lines.append(Line{});
        lines.back().words.append(w);
    }
    for (Line &line : lines)
        std::sort(line.words.begin(), line.words.end(),
                  [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
    return lines;
}
} // namespace

QList<Page> readPages(const QString &pdf)
{
    const auto made = ArchiveBuilder::run("pdftotext", {"-bbox", pdf, "-"});
    if (made.exitCode != 0)
        return {};
    static const QRegularExpression pageTag(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const QRegularExpression wordTag(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    QList<Page> pages;
    QList<QList<Word>> words;
    for (const QString &line : QString::fromUtf8(made.output).split(QLatin1Char('\n'))) {
        if (const auto m = pageTag.match(line); m.hasMatch()) {
            pages.append(Page{{m.captured(1).toDouble(), m.captured(2).toDouble()}, {}});
            // Grows in step with pages, so the same index finds a page and its words in the loop
            // below.
            words.append(QList<Word>());
        } else if (const auto m = wordTag.match(line); m.hasMatch() && !words.isEmpty()) {
            words.back().append({m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(3).toDouble(), m.captured(4).toDouble(),
                                 unescaped(m.captured(5))});
        }
    }
    for (qsizetype i = 0; i < pages.size(); ++i)
        pages[i].lines = linesOf(words[i]);
    return pages;
}

QStringList fontNames(const QString &pdf)
{
    const auto made = ArchiveBuilder::run("pdffonts", {pdf});
    QStringList names;
    if (made.exitCode != 0)
        return names;
    // Two heading lines, then one font a line, its name first.
    const QStringList lines = QString::fromUtf8(made.output).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // Cuts the name at the first blank; the empty piece after the last line break gives no
        // name and is skipped.
        const QString name = lines[i].section(QLatin1Char(' '), 0, 0);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace PdfReader

#include "shared/VolumeSize.h"

#include "engine/ZipSplitSet.h"

#include <QRegularExpression>

#include <cmath>

namespace {

QString squeezed(const QString &text)
{
    QString out = text.toUpper();
    out.remove(QRegularExpression(QStringLiteral("\\s")));
    return out;
}

} // namespace

namespace VolumeSize {

std::optional<qint64> parse(const QString &text)
{
    const QString key = squeezed(text);
    for (const Preset &preset : presets)
        if (key == squeezed(QString::fromLatin1(preset.text)))
            return preset.bytes;

    static const QRegularExpression sized(
        QStringLiteral("^(\\d+(?:[.,]\\d*)?|[.,]\\d+)(B|K|KB|KIB|M|MB|MIB|G|GB|GIB)?$"));
    const QRegularExpressionMatch match = sized.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(1);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QChar unit = match.captured(2).isEmpty() ? QLatin1Char('B') : match.captured(2).at(0);
    double scale = 1;
    if (unit == QLatin1Char('K'))
        scale = 1024.0;
    else if (unit == QLatin1Char('M'))
        scale = 1024.0 * 1024.0;
    else if (unit == QLatin1Char('G'))
        scale = 1024.0 * 1024.0 * 1024.0;
    const double bytes = std::floor(value * scale);
    if (bytes < double(minVolumeSize) || bytes > double(maxVolumeSize))
        return std::nullopt;
    return qint64(bytes);
}

} // namespace VolumeSize

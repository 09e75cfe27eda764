#include "tarnwick/forms/MemoryFigures.h"

#include <QFile>
#include <QList>

MemoryFigures parseMeminfo(const QByteArray &text)
{
    quint64 totalKb = 0, availableKb = 0, freeKb = 0;
    bool haveAvailable = false;
    for (const QByteArray &line : text.split('\n')) {
        const int colon = int(line.indexOf(':'));
        if (colon <= 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const quint64 kb = parts.value(0).toULongLong(&ok);
        if (!ok)
            continue;
        if (key == "MemTotal")
            totalKb = kb;
        else if (key == "MemAvailable") {
            availableKb = kb;
            haveAvailable = true;
        } else if (key == "MemFree")
            freeKb = kb;
    }
    MemoryFigures figures;
    if (totalKb == 0)
        return figures;
    const quint64 spare = std::min(totalKb, haveAvailable ? availableKb : freeKb);
    figures.totalBytes = totalKb * 1024;
    figures.percentInUse = int(((totalKb - spare) * 100 + totalKb / 2) / totalKb);
    return figures;
}

MemoryFigures systemMemoryFigures()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseMeminfo(file.readAll());
}

QString formatThousands(quint64 value)
{
    QString digits = QString::number(value);
    if (digits.size() < 5)
        digits = digits.rightJustified(5, QLatin1Char('0'));
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

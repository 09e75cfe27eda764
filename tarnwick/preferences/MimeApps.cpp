#include "tarnwick/preferences/MimeApps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace MimeApps {

namespace {

bool isSectionHeader(const QString &line)
{
    return line.startsWith(QLatin1Char('['));
}

// The key of a "key=value" line, or the empty text.
QString keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq <= 0 || isSectionHeader(line) ? QString() : line.left(eq).trimmed();
}

QStringList applicationsOf(const QString &line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1)
        .trimmed()
        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool endsWithSeparator(const QString &line)
{
    return line.trimmed().endsWith(QLatin1Char(';'));
}

// A rewritten line keeps its own ending, so taking ours out again restores it as it was; a new
// one ends with the separator only when it lists more than one (as xdg-mime writes one alone).
QString lineFor(const QString &mimeType, const QStringList &applications, bool separator)
{
    QString value = applications.join(QLatin1Char(';'));
    if (separator)
        value += QLatin1Char(';');
    return mimeType + QLatin1Char('=') + value;
}

} // namespace

QStringList withFirst(QStringList lines, const QString &sectionName, const QString &mimeType,
                      const QStringList &first, const QStringList &ours)
{
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == sectionName) {
            section = i;
            break;
        }
    }
    if (section < 0) {
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines.append(QString());
        lines.append(sectionName);
        lines.append(lineFor(mimeType, first, first.size() > 1));
        return lines;
    }
    qsizetype lastEntry = section;
    for (qsizetype i = section + 1; i < lines.size() && !isSectionHeader(lines.at(i)); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        lastEntry = i;
        if (keyOf(lines.at(i)) != mimeType)
            continue;
        QStringList applications = first;
        for (const QString &app : applicationsOf(lines.at(i))) {
            if (!first.contains(app) && !ours.contains(app))
                applications.append(app);
        }
        lines[i] = lineFor(mimeType, applications, endsWithSeparator(lines.at(i)));
        return lines;
    }
    lines.insert(lastEntry + 1, lineFor(mimeType, first, first.size() > 1));
    return lines;
}

QStringList withoutOurs(QStringList lines, const QString &mimeType, const QStringList &ours)
{
    bool inOurs = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isSectionHeader(lines.at(i))) {
            const QString name = lines.at(i).trimmed();
            inOurs = name == defaultsSection || name == addedSection;
            continue;
        }
        if (!inOurs || keyOf(lines.at(i)) != mimeType)
            continue;
        QStringList applications = applicationsOf(lines.at(i));
        const qsizetype before = applications.size();
        applications.removeIf([&ours](const QString &app) { return ours.contains(app); });
        if (applications.size() == before)
            continue;
        if (applications.isEmpty())
            lines.removeAt(i--);
        else
            lines[i] = lineFor(mimeType, applications, endsWithSeparator(lines.at(i)));
    }
    return lines;
}

QString userListPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/mimeapps.list");
}

bool editList(const QString &path, const std::function<QStringList(QStringList)> &edit)
{
    QStringList lines;
    QFile existing(path);
    const bool exists = existing.exists();
    if (exists) {
        if (!existing.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QString text = QString::fromUtf8(existing.readAll());
        existing.close();
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (!text.isEmpty())
            lines = text.split(QLatin1Char('\n'));
    }
    const QStringList edited = edit(lines);
    if (edited == lines && exists)
        return true;
    if (edited.isEmpty() && !exists)
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written whole and renamed into place, so a failed write leaves the old list.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write((edited.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return file.commit();
}

} // namespace MimeApps

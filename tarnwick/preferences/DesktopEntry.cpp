#include "tarnwick/preferences/DesktopEntry.h"

#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

namespace DesktopEntry {

QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    bool quote = text.isEmpty();
    for (const QChar c : std::as_const(text))
        quote = quote || reserved.contains(c);
    if (!quote)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString escapeValue(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

QString execLine(const QString &program)
{
    // GLib looks for the program named first as written, "%%" and all, and drops an entry
    // whose program it cannot find; a program path with "%" is therefore handed to env,
    // whose own path has none, and reaches the program unescaped as its first argument.
    QString start = execArgument(program);
    if (program.contains(QLatin1Char('%'))) {
        QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
        if (env.isEmpty() || env.contains(QLatin1Char('%')))
            env = QStringLiteral("env");
        start = execArgument(env) + QLatin1Char(' ') + start;
    }
    // The quoting rule works on the unescaped value, so the string escapes come last.
    return escapeValue(start + QLatin1String(" %f"));
}

QString applicationEntry(const QString &name, const QString &program, const QString &icon)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QLatin1String("Name=") + escapeValue(name) + QLatin1Char('\n');
    text += QLatin1String("Exec=") + execLine(program) + QLatin1Char('\n');
    if (!icon.isEmpty())
        text += QLatin1String("Icon=") + escapeValue(icon) + QLatin1Char('\n');
    text += QLatin1String("MimeType=application/zip;\nNoDisplay=true\nTerminal=false\n");
    text += QLatin1String(MarkerKey) + QLatin1Char('=') + QLatin1String(MarkerValue) +
            QLatin1Char('\n');
    return text;
}

bool isOurs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    bool inEntry = false;
    const QString marker = QLatin1String(MarkerKey) + QLatin1Char('=') + QLatin1String(MarkerValue);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line == marker)
            return true;
    }
    return false;
}

} // namespace DesktopEntry

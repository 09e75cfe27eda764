#include "DosboxCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace {

// dosbox keeps Z for itself.
constexpr char lastLetter = 'Y';

// DOS splits its command line again at blanks and reads quotes, redirections, pipes and
// variables: an argument holding one of those cannot reach the program as it is.
bool dosSafe(const QString &argument)
{
    for (const QChar c : argument) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e || QStringLiteral("\"<>|&^%").contains(c))
            return false;
    }
    return !argument.isEmpty();
}

// An 8.3 name of characters DOS takes; wildcards where a pattern is allowed.
bool dosName(const QString &name, bool wildcards)
{
    static const QRegularExpression plain(
        QStringLiteral(R"(^[A-Za-z0-9!#$'()@_`{}~-]{1,8}(\.[A-Za-z0-9!#$'()@_`{}~-]{1,3})?$)"));
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[A-Za-z0-9!#$'()@_`{}~*?-]{1,8}(\.[A-Za-z0-9!#$'()@_`{}~*?-]{1,3})?$)"));
    return (wildcards ? pattern : plain).match(name).hasMatch();
}

class Drives
{
public:
    // Gives `folder` the next letter; false when it is no folder, dosbox cannot be told its
    // path, or the letters ran out.
    bool mount(const QString &folder, QString &refusal)
    {
        const QFileInfo info(folder);
        if (!info.isDir()) {
            refusal = QStringLiteral("no folder %1").arg(folder);
            return false;
        }
        for (const QChar c : folder) {
            if (c.unicode() < 0x20 || c == QLatin1Char('"')) {
                refusal = QStringLiteral("dosbox cannot be given the folder %1").arg(folder);
                return false;
            }
        }
        const char letter = char('C' + mounted_.size());
        if (letter > lastLetter) {
            refusal = QStringLiteral("no drive letter left for %1").arg(folder);
            return false;
        }
        mounted_.append({QLatin1Char(letter), QDir::cleanPath(info.absoluteFilePath())});
        return true;
    }

    // The DOS form of an absolute host path, on the drive whose folder holds it (a new drive
    // for its own folder when none does); empty with `refusal` set when DOS cannot name it.
    QString dosPath(const QString &hostPath, bool wildcards, QString &refusal)
    {
        const QString path = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
        const Drive *drive = holder(path);
        if (!drive) {
            if (!mount(QFileInfo(path).path(), refusal))
                return {};
            drive = &mounted_.last();
        }
        const QString rest = path.mid(drive->second.size());
        const QStringList names = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (!dosName(names.at(i), wildcards && i == names.size() - 1)) {
                refusal = QStringLiteral("DOS cannot name \"%1\" in %2").arg(names.at(i), path);
                return {};
            }
        }
        return QString(drive->first) + QStringLiteral(":\\") +
               names.join(QLatin1Char('\\')).toUpper();
    }

    QStringList mountCommands() const
    {
        QStringList out;
        for (const Drive &drive : mounted_) {
            out << QStringLiteral("-c")
                << QStringLiteral("mount %1 \"%2\"").arg(drive.first.toLower(), drive.second);
        }
        return out;
    }

    QChar lastMounted() const { return mounted_.last().first; }

private:
    using Drive = QPair<QChar, QString>;

    const Drive *holder(const QString &path) const
    {
        const Drive *best = nullptr;
        for (const Drive &drive : mounted_) {
            const QString &folder = drive.second;
            const bool inside = path == folder || folder == QLatin1String("/") ||
                                path.startsWith(folder + QLatin1Char('/'));
            if (inside && (!best || folder.size() > best->second.size()))
                best = &drive;
        }
        return best;
    }

    QList<Drive> mounted_;
};

} // namespace

DosboxCommand dosboxCommand(const QString &program, const QStringList &arguments,
                            const QString &workingFolder, const QString &statusFolder)
{
    DosboxCommand out;
    Drives drives;
    if (!drives.mount(workingFolder, out.refusal))
        return out;
    QStringList line{drives.dosPath(program, false, out.refusal)};
    if (line.first().isEmpty())
        return out;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1Char('/'))) {
            line.append(drives.dosPath(argument, true, out.refusal));
            if (line.last().isEmpty())
                return out;
        } else if (dosSafe(argument)) {
            line.append(argument);
        } else {
            out.refusal = QStringLiteral("cannot hand \"%1\" to a DOS program").arg(argument);
            return out;
        }
    }
    // DOS hands a program at most 126 characters after its name.
    if (line.mid(1).join(QLatin1Char(' ')).size() + 1 > 126) {
        out.refusal = QStringLiteral("the DOS command line is too long");
        return out;
    }
    if (!drives.mount(statusFolder, out.refusal))
        return out;
    const QChar status = drives.lastMounted();

    // Nothing runs unless drive C is there to be entered: the program never starts elsewhere.
    const QString entered = QStringLiteral("if exist C:\\NUL ");
    out.arguments << QStringLiteral("-noautoexec") << drives.mountCommands() << QStringLiteral("-c")
                  << QStringLiteral("c:") << QStringLiteral("-c")
                  << entered + QStringLiteral("md ") + status + QStringLiteral(":\\") +
                         enteredMarker
                  << QStringLiteral("-c") << entered + line.join(QLatin1Char(' '))
                  << QStringLiteral("-c") << QStringLiteral("exit");
    return out;
}

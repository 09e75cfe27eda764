// vaduro.pif /C PROGRAM [ARGUMENT...]: runs PROGRAM with the arguments, each as it is given, in
// the current folder and waits for it; the exit status is PROGRAM's. A DOS program ("MZ" at its
// start) runs under dosbox when dosbox is on the PATH, any other program directly.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace {

constexpr int usageStatus = 2;
constexpr int notStartedStatus = 127;

bool isDosProgram(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

// The DOS form of a path, with the root mounted as drive C.
QString dosPath(const QString &path)
{
    QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("C:") + absolute.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// DOS splits its command line again at blanks and reads quotes, redirections and pipes: an
// argument holding one of those cannot reach the program as one argument, so it is refused.
bool dosSafe(const QString &argument)
{
    for (const QChar c : argument) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e || QStringLiteral("\"<>|&^%").contains(c))
            return false;
    }
    return !argument.isEmpty();
}

// dosbox's arguments for a DOS program: the root as drive C, the current folder, the program
// with its arguments (absolute paths in their DOS form), then leave.
bool dosboxArguments(const QString &program, const QStringList &arguments, QStringList &out)
{
    QStringList line{dosPath(program)};
    for (const QString &argument : arguments)
        line.append(argument.startsWith(QLatin1Char('/')) ? dosPath(argument) : argument);
    const QString folder = dosPath(QDir::currentPath());
    for (const QString &part : std::as_const(line) + QStringList{folder}) {
        if (!dosSafe(part)) {
            std::fprintf(stderr, "vaduro.pif: cannot hand \"%s\" to a DOS program\n",
                         qPrintable(part));
            return false;
        }
    }
    out = {QStringLiteral("-c"), QStringLiteral("mount c /"),
           QStringLiteral("-c"), QStringLiteral("c:"),
           QStringLiteral("-c"), QStringLiteral("cd ") + folder.mid(2),
           QStringLiteral("-c"), line.join(QLatin1Char(' ')),
           QStringLiteral("-c"), QStringLiteral("exit")};
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList given = app.arguments().mid(1);
    if (given.size() < 2 || given.first().compare(QLatin1String("/C"), Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "usage: vaduro.pif /C PROGRAM [ARGUMENT...]\n");
        return usageStatus;
    }
    QString program = given.at(1);
    QStringList arguments = given.mid(2);
    if (isDosProgram(program)) {
        const QString dosbox = QStandardPaths::findExecutable(QStringLiteral("dosbox"));
        if (!dosbox.isEmpty()) {
            QStringList boxed;
            if (!dosboxArguments(program, arguments, boxed))
                return usageStatus;
            program = dosbox;
            arguments = boxed;
        }
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        std::fprintf(stderr, "vaduro.pif: cannot start %s: %s\n", qPrintable(program),
                     qPrintable(process.errorString()));
        return notStartedStatus;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return notStartedStatus + 1;
    return process.exitCode();
}

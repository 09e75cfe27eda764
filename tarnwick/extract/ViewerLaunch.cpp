#include "tarnwick/extract/ViewerLaunch.h"

#include "platform/Dialogs.h"
#include "tarnwick/extract/ExtractTexts.h"

#include <algorithm>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>
#include <QUrl>

namespace {

const QString desktopOpener = QStringLiteral("xdg-open");

QString defaultViewer()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("SystemRoot") + QStringLiteral("\\System32\\viewers\\quikview.exe");
#else
    return desktopOpener;
#endif
}

// Folders listed in an XDG search-path variable, or its default when unset or empty.
QStringList searchPath(const char *variable, const QString &fallback)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = fallback;
    return value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString homeFolder(const char *variable, const QString &underHome)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::home().filePath(underHome) : value;
}

// The MIME types that some file lists under the given sections with an application.
void collectAssociations(const QString &path, const QStringList &sections, QSet<QString> &types)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    bool wanted = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            wanted = sections.contains(line.mid(1, line.size() - 2));
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (!wanted || eq <= 0)
            continue;
        const QString apps = line.mid(eq + 1).remove(QLatin1Char(';')).trimmed();
        if (!apps.isEmpty())
            types.insert(line.left(eq).trimmed());
    }
}

QSet<QString> associatedTypes()
{
    const QStringList listSections{QStringLiteral("Default Applications"),
                                   QStringLiteral("Added Associations")};
    const QStringList cacheSections{QStringLiteral("MIME Cache")};
    QSet<QString> types;
    QStringList configFolders{homeFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))};
    configFolders += searchPath("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString &folder : std::as_const(configFolders))
        collectAssociations(folder + QStringLiteral("/mimeapps.list"), listSections, types);
    QStringList dataFolders{homeFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))};
    dataFolders += searchPath("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &folder : std::as_const(dataFolders)) {
        const QString apps = folder + QStringLiteral("/applications/");
        collectAssociations(apps + QStringLiteral("mimeapps.list"), listSections, types);
        collectAssociations(apps + QStringLiteral("mimeinfo.cache"), cacheSections, types);
    }
    return types;
}

// The last line a failed viewer wrote about itself, or its exit status.
QString failureReason(QTemporaryFile *errors, int exitCode, QProcess::ExitStatus status)
{
    if (errors && errors->open() && errors->seek(std::max<qint64>(0, errors->size() - 4096))) {
        const QStringList lines =
            QString::fromLocal8Bit(errors->readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            return lines.constLast().trimmed();
    }
    return status == QProcess::CrashExit ? ExtractText::viewerCrashed()
                                         : ExtractText::viewerExitCode().arg(exitCode);
}

// Running viewers. Destroying a QProcess kills its program, so one that still runs when this
// program ends is left alone: the list is never destroyed.
QList<QProcess *> &runningViewers()
{
    static auto *viewers = new QList<QProcess *>;
    return *viewers;
}

// Starts `program` on `file`, and says so when it cannot start or later ends with an error.
// `opener`: the program is the desktop opener, whose failure means no application took the file.
// `quietStart`: the caller has another way when the program cannot be started.
bool startWatched(const QString &program, const QStringList &arguments, const QString &file,
                  bool opener, bool quietStart)
{
    if (program.isEmpty())
        return false;
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // A file rather than a pipe: the viewer may outlive us and must not die writing to it.
    // Not beside the copies, where it would look like one.
    auto *errors = new QTemporaryFile(
        QDir(QDir::tempPath()).filePath(QStringLiteral("tarnwick-viewer-XXXXXX")), process);
    if (errors->open()) {
        errors->close();
        process->setStandardErrorFile(errors->fileName());
    } else {
        delete errors;
        errors = nullptr;
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    process->start();
    if (!process->waitForStarted()) {
        const QString reason = process->errorString();
        delete process;
        if (!quietStart)
            msgBox(ExtractText::viewerNotStarted().arg(program, reason), MsgBox::Exclamation);
        return false;
    }
    runningViewers().append(process);
    QObject::connect(process, &QProcess::finished, process,
                     [process, errors, file, opener](int exitCode, QProcess::ExitStatus status) {
                         runningViewers().removeOne(process);
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             const QString &text = opener ? ExtractText::noApplication()
                                                          : ExtractText::viewerFailed();
                             msgBox(text.arg(file, failureReason(errors, exitCode, status)),
                                    MsgBox::Exclamation);
                         }
                         process->deleteLater();
                     });
    return true;
}

} // namespace

ViewerCommand viewerCommand(const QString &setting)
{
    QString text = setting.isEmpty() ? defaultViewer() : setting;
    ViewerCommand viewer;
    if (QFileInfo(text.trimmed()).isFile()) {
        viewer.program = text.trimmed();
    } else {
        QStringList words = QProcess::splitCommand(text);
        if (words.isEmpty())
            words = QStringList{defaultViewer()};
        viewer.program = words.takeFirst();
        viewer.arguments = words;
    }
    // The platform's quick viewer shows text through the editor named here.
    if ((text + QLatin1Char(' ')).right(13).toLower() == QLatin1String("quikview.exe "))
        viewer.arguments.append(QStringLiteral("-f:c:\\windows\\notepad.exe"));
    return viewer;
}

bool startViewer(const ViewerCommand &viewer, const QString &file)
{
    return startWatched(viewer.program, viewer.arguments + QStringList{file}, file,
                        isDesktopOpener(viewer), false);
}

bool isDesktopOpener(const ViewerCommand &viewer)
{
    return QFileInfo(viewer.program).fileName() == desktopOpener;
}

bool isProgramType(const QMimeType &type)
{
    if (!type.isValid())
        return false;
    // Roots of the types the desktop starts rather than shows; scripts (Python, Perl, shell,
    // AppImage...) inherit from the executable type.
    static const QStringList programTypes{
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-java-jnlp-file"),
        QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"),
        QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-script"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-bat"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/x-iso9660-appimage"),
        QStringLiteral("application/x-desktop"),
    };
    QStringList names{type.name()};
    names += type.aliases();
    names += type.allAncestors();
    for (const QString &name : std::as_const(names)) {
        if (programTypes.contains(name))
            return true;
    }
    return false;
}

bool isProgramFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.right(3).compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0)
        return true;
    // Started as programs by the Windows shell; the MIME database knows some of them only.
    static const QStringList programSuffixes{QStringLiteral(".com"), QStringLiteral(".bat"),
                                             QStringLiteral(".cmd"), QStringLiteral(".msi")};
    for (const QString &suffix : programSuffixes) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    if (info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return true;
    // The opener goes by the name and by the bytes: either one naming a program type counts.
    const QMimeDatabase mime;
    for (const QMimeType &type : mime.mimeTypesForFileName(name)) {
        if (isProgramType(type))
            return true;
    }
    if (isProgramType(mime.mimeTypeForFile(info, QMimeDatabase::MatchContent)))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head.startsWith("\x7f"
                           "ELF") ||
           head.startsWith("MZ") || head.startsWith("#!");
}

bool hasAssociatedApplication(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid())
        return false;
    QStringList names{type.name()};
    names += type.aliases();
    // Every type descends from the generic byte stream; an opener for that says nothing.
    for (const QString &parent : type.allAncestors()) {
        if (parent != QLatin1String("application/octet-stream"))
            names.append(parent);
    }
    const QSet<QString> associated = associatedTypes();
    for (const QString &name : std::as_const(names)) {
        if (associated.contains(name))
            return true;
    }
    return false;
}

bool openWithAssociatedApplication(const QString &file)
{
#ifdef Q_OS_WIN
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
#else
    if (!hasAssociatedApplication(file))
        return false;
    return startWatched(desktopOpener, {file}, file, true, true);
#endif
}

#include "tarnwick/extract/ViewerLaunch.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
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
    if (viewer.program.isEmpty())
        return false;
    return QProcess::startDetached(viewer.program, viewer.arguments + QStringList{file});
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
    return QProcess::startDetached(desktopOpener, {file});
#endif
}

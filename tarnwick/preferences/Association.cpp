#include "tarnwick/preferences/Association.h"

#include "platform/InstallLayout.h"
#include "shared/ProgramIcon.h"
#include "shared/Settings.h"
#include "tarnwick/preferences/DesktopEntry.h"
#include "tarnwick/preferences/MimeApps.h"
#include "tarnwick/preferences/PreferencesTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Marks the icon as ours inside the file (a PNG text chunk), as the entries carry their key.
const QString iconMarkerKey = QStringLiteral("Software");
const QString iconMarkerValue = QStringLiteral("Tarnwick ZipFile");

// Installed, the utilities are beside the program; built, each is in a folder of its own beside
// the program's folder.
QString utilityPath(const QString &programFolder, const QString &name)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(name);
    if (InstallLayout::isInstalled(programFolder) || QFileInfo(beside).isExecutable())
        return beside;
    const QString built = QDir::cleanPath(folder.filePath(QStringLiteral("../%1/%1").arg(name)));
    return QFileInfo(built).isExecutable() ? built : beside;
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString iconPath()
{
    return dataFolder() + QLatin1Char('/') + Association::iconFile;
}

bool iconIsOurs(const QString &path)
{
    return QImageReader(path).text(iconMarkerKey) == iconMarkerValue;
}

// True when `path` is free for us: absent, or a file we wrote before.
bool mayWrite(const QString &path, bool (*ours)(const QString &))
{
    const QFileInfo info(path);
    return !info.exists() || (!info.isSymLink() && info.isFile() && ours(path));
}

bool writeEntry(const QString &id, const QString &name, const QString &program, const QString &icon)
{
    const QString path = applicationsFolder() + QLatin1Char('/') + id;
    if (!mayWrite(path, DesktopEntry::isOurs))
        return false;
    QDir().mkpath(applicationsFolder());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(DesktopEntry::applicationEntry(name, program, icon).toUtf8());
    return file.commit();
}

// The archive icon as a PNG file; its path, or empty when it could not be written.
QString writeIcon()
{
    const QString path = iconPath();
    if (!mayWrite(path, iconIsOurs))
        return {};
    QImage image = embeddedIcon(archiveIconName, 48);
    if (image.isNull())
        return {};
    image.setText(iconMarkerKey, iconMarkerValue);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return {};
    return path;
}

// The entries' icon: an installed program's own; else the theme's archive icon by name where
// the desktop finds it installed (the data folders it searches), else our own file by path.
QString entryIcon(const AssociationPrograms &programs)
{
    if (!programs.icon.isEmpty())
        return programs.icon;
    const QString installed =
        QStringLiteral("icons/hicolor/scalable/mimetypes/%1.svg").arg(archiveIconName);
    if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation, installed).isEmpty())
        return archiveIconName;
    return writeIcon();
}

// Our entry names that a list may name as ours: those we wrote, and those gone since. A file of
// such a name that we did not write is the user's, and so are the lines naming it.
QStringList ourEntryIds()
{
    QStringList ours;
    for (const QString &id : Association::entries) {
        const QString path = applicationsFolder() + QLatin1Char('/') + id;
        if (!QFileInfo::exists(path) || DesktopEntry::isOurs(path))
            ours.append(id);
    }
    return ours;
}

void removeIfOurs(const QString &path, bool (*ours)(const QString &))
{
    const QFileInfo info(path);
    if (info.exists() && !info.isSymLink() && ours(path))
        QFile::remove(path);
}

} // namespace

AssociationPrograms associationProgramsOf(const QString &mainProgram)
{
    const QString folder = QFileInfo(mainProgram).absolutePath();
    const bool installed = InstallLayout::isInstalled(folder);
    return {mainProgram, utilityPath(folder, QStringLiteral("spillto")),
            utilityPath(folder, QStringLiteral("spillhere")),
            installed ? programIconName : QString()};
}

AssociationPrograms &associationPrograms()
{
    static AssociationPrograms programs =
        associationProgramsOf(QCoreApplication::applicationFilePath());
    return programs;
}

QString applicationsFolder()
{
    return dataFolder() + QStringLiteral("/applications");
}

void registerAssociation()
{
    using namespace Association;
    const AssociationPrograms &programs = associationPrograms();
    const QString icon = entryIcon(programs);
    writeEntry(unzipToPathEntry, PreferencesText::unzipToPathName(), programs.extractTo, icon);
    writeEntry(unzipEntry, PreferencesText::unzipName(), programs.extractHere, icon);
    writeEntry(openEntry, PreferencesText::openName, programs.main, icon);
    // The default verb: read when it is reached, like the other choices.
    const bool autoUnzip = readSetting(QLatin1String(Section::Preferences),
                                       QLatin1String(Key::AutoUnZip)) == QLatin1String("1");
    const QString chosen = autoUnzip ? unzipEntry : openEntry;
    const QStringList ours = ourEntryIds();
    QStringList written;
    for (const QString &id : ours) {
        if (QFileInfo::exists(applicationsFolder() + QLatin1Char('/') + id))
            written.append(id);
    }
    if (written.isEmpty())
        return;
    MimeApps::editList(MimeApps::userListPath(), [&](const QStringList &lines) {
        // Desktops list the programs for a type from a cache of the entries that only their
        // own tools rebuild; the added associations offer ours at once.
        QStringList edited =
            MimeApps::withFirst(lines, MimeApps::addedSection, mimeType, written, ours);
        // A default may only name an entry that is ours.
        if (written.contains(chosen))
            edited =
                MimeApps::withFirst(edited, MimeApps::defaultsSection, mimeType, {chosen}, ours);
        return edited;
    });
}

void removeAssociation()
{
    using namespace Association;
    const QStringList ours = ourEntryIds();
    MimeApps::editList(MimeApps::userListPath(), [&ours](const QStringList &lines) {
        return MimeApps::withoutOurs(lines, mimeType, ours);
    });
    for (const QString &id : ours)
        removeIfOurs(applicationsFolder() + QLatin1Char('/') + id, DesktopEntry::isOurs);
    removeIfOurs(iconPath(), iconIsOurs);
}

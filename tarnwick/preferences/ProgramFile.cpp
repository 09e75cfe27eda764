#include "tarnwick/preferences/ProgramFile.h"

#include "platform/Dialogs.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/preferences/PreferencesTexts.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool namesIgnoreCase()
{
    return samePath(QStringLiteral("a"), QStringLiteral("A"));
}

} // namespace

QString chooseProgramFile(const QString &title)
{
    FileDialogRequest request;
    request.title = title;
    request.filters = PreferencesText::programFilters();
    request.filterIndex = 1;
    request.flags = FileDialogFlag::HideReadOnly | FileDialogFlag::PathMustExist;
    return openFileDialog(mdiForm1(), request).value_or(QString());
}

bool isProgramNamed(const QString &path, const QString &name)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    if (!namesIgnoreCase())
        return info.fileName() == name;
    // The name as given may differ in case from the one on disk; only the stored one counts.
    const QStringList names =
        info.absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &stored : names) {
        if (samePath(stored, info.fileName()))
            return stored == name;
    }
    return false;
}

QString viewerPathText(const QString &path)
{
    return namesIgnoreCase() ? path.toLower() : path;
}

QString defaultViewerText()
{
#ifdef Q_OS_WIN
    const QString system = qEnvironmentVariable("SystemRoot") + QStringLiteral("\\System32");
    return system.toLower() + QStringLiteral("\\viewers\\quikview.exe");
#else
    return QStringLiteral("xdg-open");
#endif
}

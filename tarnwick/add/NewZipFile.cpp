#include "tarnwick/add/NewZipFile.h"

#include "platform/Dialogs.h"
#include "shared/Settings.h"
#include "tarnwick/add/AddFiles.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/OpenNew.h"
#include "tarnwick/archive/OpenNewTexts.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RecentFiles.h"

#include <QFileInfo>

namespace {
using T = OpenNewText;

const QString pathSection = QLatin1String(Section::Path);
} // namespace

std::optional<NewArchiveName> askNewArchiveName(Form1 &window)
{
    const FileDialogRequest request = newRequest();
    for (;;) {
        const std::optional<QString> chosen = openFileDialog(mdiForm1(), request);
        if (!chosen)
            return std::nullopt;
        const QString name = *chosen;
        addTargetPath = name;
        writeSetting(pathSection, QLatin1String(Key::FileNew), folderOfPath(name));
        const QFileInfo existing(name);
        if (name.isEmpty() || (!existing.exists() && !existing.isSymLink()))
            return NewArchiveName{name, false};
        // No is the default: the old file is lost once the new archive takes its place.
        if (msgBox(name + T::alreadyExists(),
                   MsgBox::YesNo | MsgBox::Question | MsgBox::DefaultButton2) != MsgBox::Yes) {
            window.ButtonEnable();
            continue;
        }
        // Only a file can be replaced; a folder of that name stays.
        if (existing.isDir()) {
            msgBox(name + T::couldNotReplace(), MsgBox::Exclamation);
            window.ButtonEnable();
            return std::nullopt;
        }
        // The old file stays until the new archive is complete (the add run moves it over).
        return NewArchiveName{name, true};
    }
}

void newZipFile(Form1 &window)
{
    ActiveZipOptions.zipAction = 4;
    const std::optional<NewArchiveName> chosen = askNewArchiveName(window);
    if (!chosen)
        return;
    const QString name = chosen->path;
    // A cancelled or failed add makes no archive; it must not push a real one off the list.
    if (!name.isEmpty() && showAddFiles(window, name, chosen->replacing) &&
        QFileInfo(name).isFile())
        addRecentFile(name);
    // The new archive may have gone into another window, activated while still empty.
    buttonEnableActive(window);
}

/*
 * Asks whether to show an extracted folder and passes a Yes to a replaceable opener, or to the
 * desktop when none is set.
 */
#include "tarnwick/extract/OpenFolderOffer.h"

#include "platform/Dialogs.h"
#include "tarnwick/extract/ExtractTexts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

FolderOpener &folderOpener()
{
    // Built on first use, so a setter running during static initialisation still finds it
    // constructed.
    static FolderOpener opener;
    return opener;
}

// A folder, never a file: the desktop shows it and runs nothing.
bool openInFileManager(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace

void setFolderOpener(FolderOpener opener)
{
    folderOpener() = std::move(opener);
}

void offerToOpenFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // The opener gets the cleaned path with forward slashes, the user sees native separators: on
    // Windows, C:/a/../b opens as C:/b and reads C:\b.
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString path = QDir::toNativeSeparators(absolute);
    const int reply = msgBox(ExtractText::openFolderQuestion().arg(path),
                             MsgBox::YesNo | MsgBox::Question | MsgBox::DefaultButton2);
    if (reply != MsgBox::Yes)
        return;
    const FolderOpener &opener = folderOpener();
    const bool opened = opener ? opener(absolute) : openInFileManager(absolute);
    if (!opened)
        msgBox(ExtractText::folderNotOpened().arg(path), MsgBox::Exclamation);
}

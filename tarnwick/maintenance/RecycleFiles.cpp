#include "tarnwick/maintenance/RecycleFiles.h"

#include "platform/Dialogs.h"
#include "tarnwick/maintenance/DeleteTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// When Qt 6.4 finds no usable trash it moves the file into "files" under the current folder
// and reports success, with a relative path. Such a move is undone and counts as a failure.
bool moveToTrash(const QString &path)
{
    const QDir here = QDir::current();
    const bool hadFiles = here.exists(QStringLiteral("files"));
    const bool hadInfo = here.exists(QStringLiteral("info"));
    // Qt makes the trash itself but not the data folder it goes in, which a new account may lack.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    if (!QDir::isRelativePath(inTrash))
        return true;
    QFile::rename(here.filePath(inTrash), path);
    QFile::remove(here.filePath(QStringLiteral("info/") + QFileInfo(inTrash).fileName() +
                                QStringLiteral(".trashinfo")));
    if (!hadFiles)
        here.rmdir(QStringLiteral("files"));
    if (!hadInfo)
        here.rmdir(QStringLiteral("info"));
    return false;
}

} // namespace

Recycle::Result recycleFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return Recycle::Done;
    if (msgBox(DeleteText::trashQuestion(paths),
               MsgBox::YesNo | MsgBox::Question | MsgBox::DefaultButton2) != MsgBox::Yes)
        return Recycle::Declined;
    return moveFilesToTrash(paths);
}

Recycle::Result moveFilesToTrash(const QStringList &paths)
{
    Recycle::Result result = Recycle::Done;
    for (const QString &path : paths) {
        if (!moveToTrash(path))
            result = Recycle::Failed;
    }
    return result;
}

#include "tarnwick/conversions/PkzipConversion.h"

#include "engine/ArchiveLock.h"
#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/MessageTables.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/conversions/ConversionTexts.h"
#include "tarnwick/conversions/DosLauncher.h"
#include "tarnwick/conversions/DosStage.h"
#include "tarnwick/extract/ExtractRun.h"
#include "tarnwick/frame/ArchiveLockWait.h"
#include "tarnwick/frame/RunReport.h"
#include "tarnwick/preferences/ProgramFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace {

bool nameTaken(const QString &path)
{
    // A link to nothing counts: renaming onto it would replace the link.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Extracts the first `entries` entries of `archive` into `folder`, without their folder names.
// A failure is shown and ends the run; what was extracted so far stays.
void extractInto(const QString &archive, const QString &folder, qint64 entries)
{
    using namespace Unzip;
    resetUnzipControl();
    UnzipControl &duz = unzipControl();
    duz.set(CurrentOnly, false);
    duz.set(DropFolders, true);
    duz.set(Destination, folder);
    for (qint64 i = 0; i < entries; ++i) {
        ++itemsDone;
        duz.set(ArchivePath, archive);
        duz.set(EntryIndex, i);
        duz.set(Action, LookUp);
        if (duz.get(ResultCode).toInt() != 0)
            continue;
        duz.set(EntryIndex, duz.get(FoundIndex));
        // Just this entry: with the current-entry choice off each run would take them all.
        duz.set(CurrentOnly, true);
        duz.set(Action, Extract);
        const int raw = duz.get(ResultCode).toInt();
        if (raw == UnzipCode::Cancelled)
            return;
        if (raw != 0 && raw != UnzipCode::Skipped) {
            msgBox(withFailureDetail(unzipMessage(raw), duz.lastFailure()), MsgBox::Exclamation);
            return;
        }
    }
}

// The backup as the closing message names it: "BAK" where names ignore letter case, the file
// exactly as it is named where they do not.
QString backupShown(const QString &caption, const QString &backup)
{
    if (!samePath(QStringLiteral("a"), QStringLiteral("A")))
        return backup;
    return caption.left(caption.size() - 3) + QStringLiteral("BAK");
}

// PKZIP.EXE made nothing, or it could not be put in place: the former archive takes its name back,
// or says where it is.
void restoreArchive(const QString &archive, const QString &backup)
{
    if (QFile::rename(backup, archive))
        msgBox(ConversionText::noNewArchive().arg(archive), MsgBox::Exclamation);
    else
        msgBox(ConversionText::keptAsBackup().arg(backup), MsgBox::Exclamation);
}

} // namespace

QString backupNameFor(const QString &archivePath)
{
    return archivePath.left(archivePath.size() - 3) + QStringLiteral("bak");
}

void convertToPkzip(Form1 &window)
{
    if (window.showsNoArchive())
        return;
    if (!launcherFound()) {
        msgBox(ConversionText::noLauncher(), MsgBox::Exclamation);
        return;
    }
    setWindowPointer(&window, Pointer::Hourglass);
    const QString archive = window.archivePath();
    if (msgBox(ConversionText::convertQuestion().arg(viewerPathText(archive)),
               MsgBox::YesNo | MsgBox::Question) == MsgBox::No) {
        setWindowPointer(&window, Pointer::Default);
        return;
    }
    setWindowPointer(&window, Pointer::Hourglass);
    itemsDone = 0;
    const QString pkzip =
        readSetting(QLatin1String(Section::Preferences), QLatin1String(Key::ConversionPath));

    // Checked before any work: an earlier backup is never replaced.
    const QString backup = backupNameFor(archive);
    if (nameTaken(backup)) {
        msgBox(ConversionText::backupExists().arg(backup), MsgBox::Exclamation);
        setWindowPointer(&window, Pointer::Default);
        return;
    }
    // A fresh folder each time, so nothing left from another run is packed. PKZIP.EXE runs in
    // it: the files in FILES, the new archive beside them under a short name.
    const DosStage stage(QStringLiteral("convert"));
    const QString files = stage.isValid() ? stage.filePath(QStringLiteral("FILES")) : QString();
    if (files.isEmpty() || !QDir().mkdir(files)) {
        msgBox(ConversionText::noTempFolder(), MsgBox::Exclamation);
        setWindowPointer(&window, Pointer::Default);
        return;
    }

    ArchiveLock lock;
    if (!lockArchiveWaiting(lock, archive)) {
        setWindowPointer(&window, Pointer::Default);
        return;
    }
    extractInto(archive, files, window.List1->count());

    bool packed = false;
    if (!QFile::rename(archive, backup)) {
        msgBox(ConversionText::backupRefused().arg(archive, backup), MsgBox::Exclamation);
    } else {
        runThroughLauncher(pkzip,
                           {stage.filePath(DosStage::archiveName),
                            QDir::toNativeSeparators(files + QStringLiteral("/*.*"))},
                           stage.path());
        const QString made = stage.made(DosStage::archiveName);
        packed = !made.isEmpty() && QFile::rename(made, archive);
        if (!packed)
            restoreArchive(archive, backup);
    }
    lock.release();

    listArchive(window);
    if (packed)
        msgBox(window.windowTitle() + ConversionText::savedAs() +
                   backupShown(window.windowTitle(), backup),
               MsgBox::Information);
    setWindowPointer(&window, Pointer::Default);
}

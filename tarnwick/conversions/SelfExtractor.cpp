#include "tarnwick/conversions/SelfExtractor.h"

#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/FileName.h"
#include "shared/Settings.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/conversions/ConversionTexts.h"
#include "tarnwick/conversions/DosLauncher.h"
#include "tarnwick/conversions/DosStage.h"
#include "tarnwick/frame/RecentFiles.h"
#include "tarnwick/preferences/PreferencesTexts.h"
#include "tarnwick/preferences/ProgramFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString withoutExtension(const QString &path)
{
    return path.left(path.size() - 3);
}

// The stored ZIP2EXE.EXE, or the one the user picks now (stored when it is rightly named).
// Empty when cancelled or refused.
QString zip2exeProgram()
{
    const QString stored =
        readSetting(QLatin1String(Section::Preferences), QLatin1String(Key::Zip2ExePath));
    if (!stored.isEmpty())
        return stored;
    const QString chosen = chooseProgramFile(ConversionText::zip2exeTitle());
    if (chosen.isEmpty())
        return {};
    if (!isProgramNamed(chosen, PreferencesText::zip2exeName)) {
        msgBox(ConversionText::improperPath(), MsgBox::Information);
        return {};
    }
    writeSetting(QLatin1String(Section::Preferences), QLatin1String(Key::Zip2ExePath), chosen);
    return chosen;
}

// Runs ZIP2EXE.EXE on a copy of `archive` under a short name in a private folder, the folder
// it runs in, and puts the program it made at `program`. False, with the reason shown, when
// there is no program there.
bool runZip2exe(const QString &zip2exe, const QString &archive, const QString &program)
{
    const DosStage stage(QStringLiteral("zip2exe"));
    if (!stage.isValid()) {
        msgBox(ConversionText::noTempFolder(), MsgBox::Exclamation);
        return false;
    }
    const QString staged = stage.filePath(DosStage::archiveName);
    if (!QFile::copy(archive, staged)) {
        msgBox(ConversionText::cannotCopy().arg(archive), MsgBox::Exclamation);
        return false;
    }
    runThroughLauncher(zip2exe, {QStringLiteral("-j"), staged}, stage.path());
    const QString made =
        stage.made(withoutExtension(DosStage::archiveName) + ConversionText::exeExtension);
    if (made.isEmpty()) {
        msgBox(ConversionText::noProgram().arg(captionForPath(program)), MsgBox::Exclamation);
        return false;
    }
    // Never over a program that appeared meanwhile: rename does not replace.
    if (!QFile::rename(made, program)) {
        msgBox(ConversionText::cannotWrite().arg(captionForPath(program)), MsgBox::Exclamation);
        return false;
    }
    return true;
}

QString question(const QString &name)
{
    return ConversionText::exeQuestion(captionForPath(name),
                                       captionForPath(withoutExtension(name)) +
                                           ConversionText::exeExtension);
}

} // namespace

void makeSelfExtractor(Form1 &window)
{
    if (window.showsNoArchive())
        return;
    if (!launcherFound()) {
        msgBox(ConversionText::noLauncher(), MsgBox::Exclamation);
        return;
    }
    const QString archive = window.archivePath();
    const QString stem = withoutExtension(archive);
    // Where names keep their case either spelling would be the program asked for.
    if (nameTaken(stem + QStringLiteral("exe")) || nameTaken(stem + ConversionText::exeExtension)) {
        msgBox(captionForPath(stem) + ConversionText::exeExists(), MsgBox::Exclamation);
        return;
    }
    setWindowPointer(&window, Pointer::Hourglass);
    const QString name = fileNameFromPath(archive);
    if (msgBox(question(name), MsgBox::YesNo | MsgBox::Question) == MsgBox::No) {
        setWindowPointer(&window, Pointer::Default);
        return;
    }
    const QString zip2exe = zip2exeProgram();
    if (zip2exe.isEmpty()) {
        setWindowPointer(&window, Pointer::Default);
        return;
    }
    const QString folder = archive.left(archive.size() - name.size());
    const QString program = stem + ConversionText::exeExtension;
    if (!runZip2exe(zip2exe, archive, program)) {
        setWindowPointer(&window, Pointer::Default);
        return;
    }

    currentArchivePath = program;
    QString programFolder = folder;
    if (programFolder.size() > 1 && programFolder.endsWith(QLatin1Char('/')))
        programFolder.chop(1);
    writeSetting(QLatin1String(Section::Path), QLatin1String(Key::FileNew), programFolder);

    // The window opened here gets the caption; a reused lower slot is not the last one.
    Form1 *opened = newArchiveWindow();
    if (opened) {
        opened->setArchivePath(program);
        listArchive(*opened);
        addRecentFile(captionForPath(program));
        // It was activated while still empty; its buttons follow the listed program.
        opened->ButtonEnable();
    }
    buttonEnableActive(window);
    setWindowPointer(&window, Pointer::Default);
}

#include "tarnwick/conversions/SelfExtractor.h"

#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "shared/Settings.h"
#include "spillto/SpillRules.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/Listing.h"
#include "tarnwick/archive/PathCase.h"
#include "tarnwick/conversions/ConversionTexts.h"
#include "tarnwick/conversions/DosLauncher.h"
#include "tarnwick/frame/RecentFiles.h"
#include "tarnwick/preferences/PreferencesTexts.h"
#include "tarnwick/preferences/ProgramFile.h"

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
    const QString chosen = chooseProgramFile(ConversionText::zip2exeTitle);
    if (chosen.isEmpty())
        return {};
    if (!isProgramNamed(chosen, PreferencesText::zip2exeName)) {
        msgBox(ConversionText::improperPath, MsgBox::Information);
        return {};
    }
    writeSetting(QLatin1String(Section::Preferences), QLatin1String(Key::Zip2ExePath), chosen);
    return chosen;
}

QString question(const QString &name)
{
    const QChar quote = QLatin1Char('"');
    return QStringLiteral("Convert ") + quote + captionForPath(name) + quote +
           QStringLiteral(" to ") + quote + captionForPath(withoutExtension(name)) +
           ConversionText::exeExtension + quote + QLatin1Char('?');
}

} // namespace

void makeSelfExtractor(Form1 &window)
{
    if (window.showsNoArchive())
        return;
    if (!launcherFound()) {
        msgBox(ConversionText::noLauncher, MsgBox::Exclamation);
        return;
    }
    const QString archive = window.windowTitle();
    const QString stem = withoutExtension(archive);
    // Where names keep their case either spelling would be the program asked for.
    if (nameTaken(stem + QStringLiteral("exe")) || nameTaken(stem + ConversionText::exeExtension)) {
        msgBox(captionForPath(stem) + ConversionText::exeExists, MsgBox::Exclamation);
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
    runThroughLauncher(zip2exe, {QStringLiteral("-j"), archive}, folder);

    const QString program = stem + ConversionText::exeExtension;
    currentArchivePath = program;
    QString programFolder = folder;
    if (programFolder.size() > 1 && programFolder.endsWith(QLatin1Char('/')))
        programFolder.chop(1);
    writeSetting(QLatin1String(Section::Path), QLatin1String(Key::FileNew), programFolder);

    // The window opened here gets the caption; a reused lower slot is not the last one.
    Form1 *opened = newArchiveWindow();
    if (opened) {
        activeSlot = opened->tag().toInt();
        opened->setWindowTitle(captionForPath(program));
        listArchive();
        addRecentFile(captionForPath(program));
        // It was activated while still empty; its buttons follow the listed program.
        opened->ButtonEnable();
    }
    buttonEnableActive(window);
    setWindowPointer(&window, Pointer::Default);
}

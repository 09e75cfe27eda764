// tarnwick ARCHIVE: the splash window, then the frame with archive window 1, listing ARCHIVE
// when one is given; with a program already running, ARCHIVE opens in its frame instead.
#include "platform/InfoOptions.h"
#include "platform/ProgramName.h"
#include "shared/ProgramIcon.h"
#include "platform/Translations.h"
#include "tarnwick/app/RunningProgram.h"
#include "tarnwick/app/StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Answered before the application object, so they work without a display and never reach a
    // running program.
    if (answerInfoOption(argc, argv, CommandName::Tarnwick))
        return 0;
    QApplication app(argc, argv);
    useProgramIcon();
    QApplication::setOrganizationName(QString::fromLatin1(ProgramName));
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    loadTranslations();
    // The command line is the arguments joined by single blanks; nothing is unquoted.
    const QString commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));
    // A program already running opens the archive in its frame; this start ends there.
    if (handToRunningProgram(commandLine))
        return 0;
    listenForLaterStarts();
    startProgram(commandLine);
    return app.exec();
}

// tarnwick ARCHIVE: the splash window, then the frame with archive window 1, listing ARCHIVE
// when one is given.
#include "platform/ProgramName.h"
#include "tarnwick/app/StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(ProgramName));
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    // The command line is the arguments joined by single blanks; nothing is unquoted.
    startProgram(QApplication::arguments().mid(1).join(QLatin1Char(' ')));
    return app.exec();
}

#include "platform/ProgramName.h"
#include "shared/ProgramIcon.h"
#include "spillhere/SpillHere.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    useProgramIcon();
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    return runSpillHere(QApplication::arguments().mid(1));
}

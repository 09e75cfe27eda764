#include "platform/ProgramName.h"
#include "shared/ProgramIcon.h"
#include "spillto/SpillTo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    useProgramIcon();
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    return runSpillTo(QApplication::arguments().mid(1));
}

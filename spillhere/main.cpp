#include "platform/ProgramName.h"
#include "spillhere/SpillHere.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    return runSpillHere(QApplication::arguments().mid(1));
}

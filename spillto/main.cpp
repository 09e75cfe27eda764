#include "spillto/SpillTo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    return runSpillTo(QApplication::arguments().mid(1));
}

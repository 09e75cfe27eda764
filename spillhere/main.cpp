#include "spillhere/SpillHere.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    return runSpillHere(QApplication::arguments().mid(1));
}

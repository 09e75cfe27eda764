#include "tarnwick/archive/UnzipAccess.h"

#include "engine/UnzipControl.h"

#include <QCoreApplication>

UnzipControl &unzipControl()
{
    // Owned by the application object so it goes before Qt does.
    static UnzipControl *control = new UnzipControl(QCoreApplication::instance());
    return *control;
}

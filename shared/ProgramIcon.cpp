#include "shared/ProgramIcon.h"

#include <QGuiApplication>
#include <QImage>

// The icons live in a static library; nothing else would pull them into the program. (Outside
// any namespace, as the resource's own functions are.)
static void initIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

const int sizes[] = {16, 32, 48, 64, 128, 256};

QString resourcePath(const QString &name, int size)
{
    const QLatin1String context(name == programIconName ? "apps" : "mimetypes");
    return QStringLiteral(":/icons/hicolor/%1x%1/%2/%3.png").arg(size).arg(context, name);
}

QIcon embedded(const QString &name)
{
    initIcons();
    QIcon icon;
    for (int size : sizes)
        icon.addFile(resourcePath(name, size), QSize(size, size));
    return icon;
}

} // namespace

QIcon programIcon()
{
    return embedded(programIconName);
}

QIcon archiveIcon()
{
    return embedded(archiveIconName);
}

QImage embeddedIcon(const QString &name, int size)
{
    initIcons();
    return QImage(resourcePath(name, size));
}

void useProgramIcon()
{
    QGuiApplication::setWindowIcon(programIcon());
}

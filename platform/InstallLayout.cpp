#include "platform/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

// The install folders relative to the programs' folder come from the build's install rules, so
// a prefix chosen at install time changes nothing here.
#ifndef TARNWICK_HELP_FROM_BIN
#error "TARNWICK_HELP_FROM_BIN is set by the build"
#endif

namespace InstallLayout {
namespace {
QString under(const QString &programFolder, const char *relative)
{
    return QDir::cleanPath(QDir(programFolder).filePath(QString::fromUtf8(relative)));
}
} // namespace

QString installedHelpFolder(const QString &programFolder)
{
    return under(programFolder, TARNWICK_HELP_FROM_BIN);
}

QString builtHelpFolder(const QString &programFolder)
{
    return under(programFolder, "help");
}

QString installedLauncherFolder(const QString &programFolder)
{
    return under(programFolder, TARNWICK_LAUNCHER_FROM_BIN);
}

QString installedTranslationsFolder(const QString &programFolder)
{
    return under(programFolder, TARNWICK_TRANSLATIONS_FROM_BIN);
}

QString builtTranslationsFolder(const QString &programFolder)
{
    return under(programFolder, "../translations");
}

bool isInstalled(const QString &programFolder)
{
    return QFileInfo(under(programFolder, TARNWICK_DESKTOP_FROM_BIN)).isFile();
}
} // namespace InstallLayout

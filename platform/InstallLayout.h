#pragma once

#include <QString>

/// Where the programs find what ships with it, from the folder of its executable. An
/// installed program has it under its prefix (PREFIX/bin/tarnwick); a built one in the build
/// folder, where each program has a folder of its own. Nothing is looked for in the sources.
namespace InstallLayout {
/// The installed help pages of a program in `programFolder` (PREFIX/share/doc/tarnwick/help).
QString installedHelpFolder(const QString &programFolder);
/// The help pages the build copies beside the built program.
QString builtHelpFolder(const QString &programFolder);
/// The installed launcher's folder (PREFIX/libexec/tarnwick).
QString installedLauncherFolder(const QString &programFolder);
/// The installed translations (PREFIX/share/tarnwick/translations).
QString installedTranslationsFolder(const QString &programFolder);
/// The translations the build makes, beside the programs' folders.
QString builtTranslationsFolder(const QString &programFolder);
/// True when `programFolder` is the program folder of an installed prefix: its desktop entry
/// is installed there.
bool isInstalled(const QString &programFolder);
} // namespace InstallLayout

#include "platform/Translations.h"

#include "platform/InstallLayout.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace {
bool install(const QString &name, const QStringList &folders)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    for (const QString &folder : folders) {
        if (translator->load(QLocale(), name, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}
} // namespace

void loadTranslations()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList folders{InstallLayout::installedTranslationsFolder(programFolder),
                              InstallLayout::builtTranslationsFolder(programFolder)};
    // Qt's own buttons and dialogs only in a language ours is in, so one window speaks one.
    if (install(QStringLiteral("tarnwick"), folders))
        install(QStringLiteral("qtbase"), {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
}

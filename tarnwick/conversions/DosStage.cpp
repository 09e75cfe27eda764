/*
 * Creates the private folder and finds what a DOS program left in it.
 */
#include "tarnwick/conversions/DosStage.h"

#include "tarnwick/extract/PrivateTemp.h"

#include <QDir>
#include <QFileInfo>

DosStage::DosStage(const QString &prefix)
{
    // Without a base folder dir_ stays null, so isValid() must be checked before path() or
    // filePath().
    const QString base = privateTempFolder();
    if (!base.isEmpty())
        dir_ = std::make_unique<QTemporaryDir>(base + prefix + QStringLiteral("-XXXXXX"));
}

QString DosStage::made(const QString &name) const
{
    // DOS writes names in capitals; a program of this platform may not.
    const QFileInfoList found =
        QDir(path()).entryInfoList({name}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : found) {
        // The filter above reads `name` as a pattern; this comparison demands the name itself, and
        // links are passed over.
        if (info.fileName().compare(name, Qt::CaseInsensitive) == 0 && !info.isSymLink())
            return info.filePath();
    }
    return {};
}

#include "tarnwick/add/StagedArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

StagedArchive::StagedArchive(const QString &target)
    : target_(target), dir_(QFileInfo(target).absolutePath() + QStringLiteral("/.tarnwick-XXXXXX"))
{
}

bool StagedArchive::isValid() const
{
    return dir_.isValid();
}

QString StagedArchive::path() const
{
    return dir_.filePath(QFileInfo(target_).fileName());
}

bool StagedArchive::moveIntoPlace(QString *reason)
{
    const QDir folder = QFileInfo(target_).absoluteDir();
    const QFileInfoList written = QDir(dir_.path()).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : written) {
        // std::filesystem::rename replaces an existing file in one step; QFile::rename refuses.
        std::error_code error;
        std::filesystem::rename(
            std::filesystem::path(QFile::encodeName(file.filePath()).data()),
            std::filesystem::path(QFile::encodeName(folder.filePath(file.fileName())).data()),
            error);
        if (error) {
            if (reason)
                *reason = QString::fromLocal8Bit(error.message());
            dir_.setAutoRemove(false);
            return false;
        }
    }
    return true;
}

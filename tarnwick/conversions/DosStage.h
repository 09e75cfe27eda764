#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

/// A fresh private folder for a DOS program to work in: the launcher makes the folder itself a
/// DOS drive, and everything in it gets short names DOS can hold, so neither the folder's path
/// nor the user's long file names ever have to be named in DOS. Removed when it goes.
class DosStage
{
public:
    /// The short name an archive is handed to the DOS programs under.
    static inline const QString archiveName = QStringLiteral("ARCHIVE.ZIP");

    /// `prefix` starts the folder's name, to tell the commands' folders apart.
    explicit DosStage(const QString &prefix);

    bool isValid() const { return dir_ && dir_->isValid(); }
    QString path() const { return dir_->path(); }
    QString filePath(const QString &name) const { return dir_->filePath(name); }

    /// The file `name` as the DOS program left it, in whatever letter case it wrote the name;
    /// empty when there is none.
    QString made(const QString &name) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

#pragma once

#include <QString>
#include <QTemporaryDir>

/// A new archive that is to take the place of an existing file: it is written into a private
/// folder beside that file (same file system, so the move is a rename) and moved over the old
/// file only once it is complete. Until then the old file stays as it was; the folder and
/// anything in it go when the object does, unless the move failed part way.
class StagedArchive
{
public:
    /// Stages a replacement for `target`; isValid() is false when no folder could be made.
    explicit StagedArchive(const QString &target);

    bool isValid() const;
    /// Where the new archive is written: the target's file name inside the private folder.
    QString path() const;
    /// Moves what was written (the archive, and the volumes of a split set) over the old files.
    /// On failure `reason` says why and the written files are kept where they are.
    bool moveIntoPlace(QString *reason);

private:
    QString target_;
    QTemporaryDir dir_;
};

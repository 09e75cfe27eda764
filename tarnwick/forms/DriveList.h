#pragma once

#include <QComboBox>

/// The drive list: the file-system root and the mounted volumes, one per line. Linux has no
/// drive letters, so a "drive" is the root folder of a volume.
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent = nullptr);

    /// The chosen volume's root folder.
    QString drive() const { return currentText(); }
    /// Chooses the volume that holds `path` (the deepest mounted root above it).
    void setDrive(const QString &path);
    /// Reads the mounted volumes again.
    void refresh();
};

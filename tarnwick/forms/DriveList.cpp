#include "tarnwick/forms/DriveList.h"

#include <QDir>
#include <QStorageInfo>

DriveList::DriveList(QWidget *parent) : QComboBox(parent)
{
    refresh();
}

void DriveList::refresh()
{
    const QString chosen = currentText();
    QStringList roots{QDir::rootPath()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    std::sort(roots.begin() + 1, roots.end());
    const QSignalBlocker quiet(this);
    clear();
    addItems(roots);
    setCurrentIndex(std::max(0, findText(chosen)));
}

void DriveList::setDrive(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    int best = 0;
    int bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        const bool holds =
            root == QDir::rootPath() || clean == root || clean.startsWith(root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = int(root.size());
        }
    }
    setCurrentIndex(best);
}

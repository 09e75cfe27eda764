#include "tarnwick/forms/FolderList.h"

#include <QDir>
#include <QFileIconProvider>
#include <QKeyEvent>

namespace {
constexpr int PathRole = Qt::UserRole + 1;
}

FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { setPath(item->data(PathRole).toString()); });
    path_ = QDir::currentPath();
    fill();
}

void FolderList::keyPressEvent(QKeyEvent *event)
{
    // Enter opens the folder and goes no further: passed on, it would also press the dialog's
    // OK and start the run before the user has reached the folder.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (QListWidgetItem *item = currentItem())
            setPath(item->data(PathRole).toString());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderList::setPath(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (clean == path_)
        return;
    path_ = clean;
    fill();
    emit pathChanged(path_);
}

QString FolderList::pathAt(int row) const
{
    const QListWidgetItem *it = item(row);
    return it ? it->data(PathRole).toString() : QString();
}

void FolderList::fill()
{
    clear();
    const QIcon open = QFileIconProvider().icon(QFileIconProvider::Folder);
    QStringList chain;
    for (QDir dir(path_);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString &folder : chain) {
        const QString name = depth == 0 ? folder : QDir(folder).dirName();
        auto *item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, folder);
        ++depth;
    }
    setCurrentRow(int(chain.size()) - 1);
    const QStringList subfolders =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : subfolders) {
        auto *item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, QDir(path_).filePath(name));
    }
}

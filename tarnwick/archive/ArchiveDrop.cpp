#include "tarnwick/archive/ArchiveDrop.h"

#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/OpenNew.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>

namespace {

DropHandler &dropHandler()
{
    static DropHandler handler;
    return handler;
}

DragOutBuilder &dragOutBuilder()
{
    static DragOutBuilder builder;
    return builder;
}

// Accepts a drag that carries local paths and, when `filesOnly`, at least one file among them.
// Anything but a folder: a pipe or device dropped is taken, to be refused with its message
// when it is opened.
bool namesAFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool acceptable(const QMimeData *data, bool filesOnly)
{
    const QStringList paths = droppedPaths(data);
    if (!filesOnly)
        return !paths.isEmpty();
    for (const QString &path : paths) {
        if (namesAFile(path))
            return true;
    }
    return false;
}

// Watches an archive window's list: drops in, and a press then a move past the drag distance
// on selected rows out.
class ListDrop final : public QObject
{
public:
    ListDrop(Form1 &window) : QObject(window.List1), window_(&window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched);
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            // Our own rows dragged back onto their window are not files to add; taken here all
            // the same, so that they do not go on to the frame and open there.
            if (drag->source() == window_->List1) {
                drag->setDropAction(Qt::IgnoreAction);
                drag->accept();
            } else if (dropHandler() && acceptable(drag->mimeData(), false)) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList paths = droppedPaths(drop->mimeData());
            if (drop->source() == window_->List1) {
                drop->setDropAction(Qt::IgnoreAction);
                drop->accept();
                return true;
            }
            if (!dropHandler() || paths.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The run waits in its own loop; the drag source must not wait on it.
            QPointer<Form1> window = window_;
            QMetaObject::invokeMethod(
                this,
                [window, paths] {
                    if (window && dropHandler())
                        dropHandler()(*window, paths);
                },
                Qt::QueuedConnection);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto *press = static_cast<QMouseEvent *>(event);
            pressAt_ = press->button() == Qt::LeftButton ? press->position().toPoint() : QPoint();
            pressed_ = press->button() == Qt::LeftButton;
            return false;
        }
        case QEvent::MouseButtonRelease:
            pressed_ = false;
            return false;
        case QEvent::MouseMove: {
            auto *move = static_cast<QMouseEvent *>(event);
            if (!pressed_ || !(move->buttons() & Qt::LeftButton) ||
                (move->position().toPoint() - pressAt_).manhattanLength() <
                    QApplication::startDragDistance())
                return false;
            pressed_ = false;
            // Only a drag that starts on a selected row carries rows; one from elsewhere
            // goes on selecting.
            const QModelIndex row = window_->List1->indexAt(pressAt_);
            if (!dragOutBuilder() || !row.isValid() || !window_->List1->isRowSelected(row.row()))
                return false;
            startDrag();
            return true;
        }
        default:
            return false;
        }
    }

private:
    void startDrag()
    {
        QMimeData *data = dragOutBuilder()(*window_);
        if (!data)
            return;
        auto *drag = new QDrag(window_->List1);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }

    QPointer<Form1> window_;
    QPoint pressAt_;
    bool pressed_ = false;
};

// The frame's window area: every file dropped on it is opened as an archive.
class FrameDrop final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched);
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (acceptable(drag->mimeData(), true)) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            QStringList files;
            for (const QString &path : droppedPaths(drop->mimeData())) {
                if (namesAFile(path))
                    files.append(path);
            }
            if (files.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            QMetaObject::invokeMethod(
                this,
                [files] {
                    for (const QString &file : files)
                        openArchiveAt(file);
                },
                Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

void setDropHandler(DropHandler handler)
{
    dropHandler() = std::move(handler);
}

void setDragOutBuilder(DragOutBuilder builder)
{
    dragOutBuilder() = std::move(builder);
}

void enableArchiveDrop(Form1 &window)
{
    window.List1->setAcceptDrops(true);
    window.List1->viewport()->setAcceptDrops(true);
    window.List1->viewport()->installEventFilter(new ListDrop(window));
}

void enableFrameDrop(QWidget &area)
{
    area.setAcceptDrops(true);
    area.installEventFilter(new FrameDrop(&area));
}

QStringList droppedPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

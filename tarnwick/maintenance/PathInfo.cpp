#include "tarnwick/maintenance/PathInfo.h"

#include "engine/UnzipControl.h"
#include "platform/Pointer.h"
#include "platform/Twips.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/forms/FormsUi.h"
#include "tarnwick/forms/frmExtended.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/maintenance/MaintenanceTexts.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QListWidget>

namespace {
QPointer<frmExtended> openWindow;

// Gives rows [0, count) of `to` the selection of the same rows of `from`, range by range: row by
// row would take quadratic time on a large archive. Rows from `count` on keep theirs.
void copySelection(const QAbstractItemView *from, QAbstractItemView *to, int count)
{
    if (count <= 0)
        return;
    const QAbstractItemModel *model = to->model();
    QItemSelection chosen;
    for (const QItemSelectionRange &range : from->selectionModel()->selection()) {
        if (range.top() < count)
            chosen.select(model->index(range.top(), 0),
                          model->index(std::min(range.bottom(), count - 1), 0));
    }
    QItemSelectionModel *selection = to->selectionModel();
    selection->select(QItemSelection(model->index(0, 0), model->index(count - 1, 0)),
                      QItemSelectionModel::Deselect);
    selection->select(chosen, QItemSelectionModel::Select);
}
} // namespace

void setTopmost(QWidget *window, bool topmost)
{
    const QRect geometry = window->geometry();
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    window->setGeometry(geometry);
    window->show();
}

frmExtended *pathInfoWindow()
{
    return openWindow;
}

void showPathInfo(Form1 &window)
{
    setApplicationPointer(Pointer::Hourglass);
    if (!openWindow) {
        // The window lists the archive of the window it was asked from.
        currentArchivePath = window.archivePath();
        pathInfoMode = 2;
        auto *form = new frmExtended(mdiForm1());
        form->setAttribute(Qt::WA_DeleteOnClose);
        // Closed is gone: the window is deleted later, and nothing may reach it until then.
        const auto unload = [] {
            pathInfoMode = 0;
            openWindow = nullptr;
            pathInfoList = nullptr;
        };
        QObject::connect(form, &QDialog::finished, unload);
        QObject::connect(form, &QObject::destroyed, unload);
        new PathInfo(*form, &window);
        openWindow = form;
        pathInfoList = form->ui->List1;
    }
    openWindow->show();
    setTopmost(openWindow, true);
    setApplicationPointer(Pointer::Default);
}

PathInfo::PathInfo(frmExtended &form, Form1 *source) : QObject(&form), form_(form), source_(source)
{
    using namespace Unzip;
    if (MDIForm1 *frame = mdiForm1())
        form.setWindowIcon(frame->windowIcon());
    const QString path = QDir::fromNativeSeparators(currentArchivePath);
    form.setWindowTitle(MaintenanceText::pathInfoCaption + path.mid(path.lastIndexOf('/') + 1));

    resetUnzipControl();
    UnzipControl &duz = unzipControl();
    duz.set(ArchivePath, currentArchivePath);
    duz.set(Action, Count);
    const qint64 count = duz.get(ResultCode).toInt() == 0 ? duz.get(EntryCount).toLongLong() : 0;
    QStringList paths;
    paths.reserve(count);
    qsizetype longest = 0;
    for (qint64 i = 0; i < count; ++i) {
        duz.set(Action, NextEntry);
        paths.append(duz.get(StoredName).toString().toLower());
        longest = std::max(longest, paths.last().size());
    }
    QListWidget *list = form.ui->List1;
    list->addItems(paths);

    const qint64 wanted = 300 + qint64(longest) * 80;
    if (wanted > Twips::fromPixels(list->width())) {
        const int listWidth = 600 + int(longest) * 80;
        list->resize(Twips::toPixels(listWidth), list->height());
        form.resize(Twips::toPixels(listWidth + 400), form.height());
    }
    if (inOriginalOrder())
        copySelection(source_->List1, list, std::min(list->count(), source_->List1->count()));
    list->scrollToTop();

    connect(form.ui->Command1, &QPushButton::clicked, this, &PathInfo::accept);
    connect(form.ui->Command2, &QPushButton::clicked, &form, &QDialog::close);
}

bool PathInfo::inOriginalOrder() const
{
    const QAction *original =
        source_ ? source_->menuItem(QStringLiteral("mnuSortItem"), 2) : nullptr;
    return original && original->isChecked();
}

void PathInfo::accept()
{
    if (inOriginalOrder()) {
        ListingView *rows = source_->List1;
        source_->setUpdatesEnabled(false);
        copySelection(form_.ui->List1, rows, std::min(form_.ui->List1->count(), rows->count()));
        rows->scrollToTop();
        source_->setUpdatesEnabled(true);
        source_->update();
    }
    form_.close();
}

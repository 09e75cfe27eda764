#include "tarnwick/extract/ExtractRun.h"

#include "engine/UnzipCodes.h"
#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "shared/MessageTables.h"
#include "shared/ProgressBar.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/EntryFinder.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/extract/ResetUnzip.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QListWidget>

#include <algorithm>

namespace {

// Gives `companions` the selection of `rows`, range by range (row by row would take quadratic
// time on a large archive), and returns the selected rows in order.
QList<int> mirrorSelection(QListWidget *rows, QListWidget *companions)
{
    const QItemSelection chosen = rows->selectionModel()->selection();
    QItemSelection mirrored;
    QList<int> selected;
    const int last = companions->count() - 1;
    for (const QItemSelectionRange &range : chosen) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            selected.append(row);
        if (range.top() <= last) {
            const QAbstractItemModel *model = companions->model();
            mirrored.select(model->index(range.top(), 0),
                            model->index(std::min(range.bottom(), last), 0));
        }
    }
    companions->selectionModel()->select(mirrored, QItemSelectionModel::ClearAndSelect);
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    return selected;
}

int readCode(UnzipControl &duz)
{
    const int code = duz.get(Unzip::ResultCode).toInt();
    return code == UnzipCode::Skipped ? 0 : code;
}

// The bar is drawn when the run's event loop next paints: an immediate repaint for each of
// thousands of entries would cost more than extracting them. It only moves forward: events 8
// and 10 measure the same entry differently (bytes of the action, share of the entry), and
// each run starts it at 0.
void showBar(qint32 value)
{
    if (MDIForm1 *frame = mdiForm1()) {
        if (value <= frame->pBar.value())
            return;
        frame->pBar.setValue(value);
        frame->pb->update();
    }
}

} // namespace

qint32 shareDone(qint32 percent)
{
    // Entry by entry, the action's percentage is that of entry itemsDone alone.
    if (itemsDone < 1 || itemsToDo < 2)
        return percent;
    const double done = double(std::min(itemsDone, itemsToDo) - 1) * 100.0 + double(percent);
    return qint32(roundHalfEven(done / double(itemsToDo)));
}

QString toBackslashes(const QString &text)
{
    QString out = text;
    if (QDir::separator() != QLatin1Char('/'))
        out.replace(QLatin1Char('/'), QDir::separator());
    return out;
}

void extractSelected(Form1 &window, const QString &destinationText)
{
    using namespace Unzip;
    itemsDone = 0;
    resetUnzipControl();
    UnzipControl &duz = unzipControl();

    QString destination = destinationText;
    if (destination.endsWith(QLatin1String("*.*")))
        destination.chop(3);

    QListWidget *rows = window.List1;
    QListWidget *entries = window.List3;
    itemsListed = rows->count();
    const QList<int> selected = mirrorSelection(rows, entries);

    duz.set(ArchivePath, window.archivePath());
    duz.set(Destination, destination);
    itemsToDo =
        std::lower_bound(selected.begin(), selected.end(), entries->count()) - selected.begin();
    if (itemsToDo == 0 || itemsListed == 0)
        return;

    int code = 0;
    if (itemsToDo == itemsListed) {
        duz.set(EntrySpec, QStringLiteral("*.*"));
        duz.set(AllSelected, true);
        duz.set(CurrentOnly, false);
        duz.set(Action, Count);
        itemsToDo = duz.get(EntryCount).toLongLong();
        duz.set(Action, Extract);
        code = readCode(duz);
        // A failed run of the whole archive says so, as a failed entry does.
        if (code != 0 && testMode != 1 && duz.get(ResultCode).toInt() != UnzipCode::Cancelled)
            msgBox(withFailureDetail(unzipMessage(code), duz.lastFailure()), MsgBox::Exclamation);
    } else {
        duz.set(AllSelected, false);
        duz.set(CurrentOnly, true);
        EntryFinder finder(duz, itemsListed);
        for (const int i : selected) {
            ++itemsDone;
            if (i >= entries->count())
                continue;
            const qint64 index = finder.find(entries->item(i)->text());
            if (index < 0)
                continue; // a row whose entry has gone is passed over
            duz.set(EntryIndex, index);
            duz.set(Action, Extract);
            code = readCode(duz);
            const int raw = duz.get(ResultCode).toInt();
            if (raw == UnzipCode::Cancelled || raw == UnzipCode::Skipped)
                return;
            if (code != 0)
                msgBox(withFailureDetail(unzipMessage(code), duz.lastFailure()),
                       MsgBox::Exclamation);
        }
    }

    if (testMode == 1) {
        if (code == 0)
            msgBox(ExtractText::archiveIntact, MsgBox::Information);
        else
            msgBox(withFailureDetail(unzipMessage(code), duz.lastFailure()), MsgBox::Exclamation);
    }
}

void connectUnzipEvents()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    UnzipControl &duz = unzipControl();
    QObject::connect(&duz, &UnzipControl::progress, &duz,
                     [](int, qint32 percent, int) { showBar(shareDone(percent)); });
    QObject::connect(&duz, &UnzipControl::callback, &duz, [](Unzip::Callback &event) {
        event.text = ExtractText::controlTitle;
        if (event.code == 11)
            event.reply = 1;
    });
    // In a whole-archive run the current entry's percentage says nothing of the run's share.
    QObject::connect(&duz, &UnzipControl::itemProgress, &duz, [](int, qint32 percent, int) {
        if (itemsDone > 0 || itemsToDo < 2)
            showBar(shareDone(percent));
    });
}

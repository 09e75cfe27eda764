#include "tarnwick/extract/ExtractRun.h"

#include "engine/UnzipCodes.h"
#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "shared/MessageTables.h"
#include "shared/ProgressBar.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/extract/ResetUnzip.h"
#include "tarnwick/frame/MDIForm1.h"

#include <QDir>
#include <QHash>
#include <QListWidget>

qint64 itemsDone = 0;
qint64 itemsToDo = 0;
qint64 itemsListed = 0;

namespace {

QString entryKey(const QString &name)
{
    QString key = name.toCaseFolded();
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}

// The first entry number whose stored name matches each name, filled as far as the search
// has gone: every selected row looks its entry up in one pass over the archive rather than one
// pass per row.
class EntryFinder
{
public:
    EntryFinder(UnzipControl &duz, qint64 entries) : duz_(duz), entries_(entries) {}

    /// The entry number of `name`, or -1 when no entry has that name.
    qint64 find(const QString &name)
    {
        using namespace Unzip;
        const QString key = entryKey(name);
        if (const auto hit = found_.constFind(key); hit != found_.constEnd())
            return *hit;
        while (next_ < entries_) {
            duz_.set(EntryIndex, next_++);
            duz_.set(Action, LookUp);
            if (duz_.get(ResultCode).toInt() != 0)
                continue;
            const qint64 index = duz_.get(FoundIndex).toLongLong();
            const QString stored = entryKey(toBackslashes(duz_.get(StoredName).toString()));
            if (!found_.contains(stored))
                found_.insert(stored, index);
            if (stored == key)
                return index;
        }
        return -1;
    }

private:
    UnzipControl &duz_;
    qint64 entries_;
    qint64 next_ = 0;
    QHash<QString, qint64> found_;
};

int readCode(UnzipControl &duz)
{
    const int code = duz.get(Unzip::ResultCode).toInt();
    return code == UnzipCode::Skipped ? 0 : code;
}

void showBar(qint32 value)
{
    if (MDIForm1 *frame = mdiForm1()) {
        frame->pBar.setValue(value);
        frame->pb->repaint();
    }
}

} // namespace

QString toBackslashes(const QString &text)
{
    QString out = text;
    if (QDir::separator() != QLatin1Char('/'))
        out.replace(QLatin1Char('/'), QDir::separator());
    return out;
}

bool sameEntryName(const QString &a, const QString &b)
{
    return entryKey(a) == entryKey(b);
}

void extractSelected(const QString &destinationText)
{
    using namespace Unzip;
    itemsDone = 0;
    resetUnzipControl();
    UnzipControl &duz = unzipControl();

    QString destination = destinationText;
    if (destination.endsWith(QLatin1String("*.*")))
        destination.chop(3);

    Form1 *window = activeArchiveWindow();
    if (!window)
        return;
    QListWidget *rows = window->List1;
    QListWidget *entries = window->List3;
    itemsListed = rows->count();
    const qint64 companions = entries->count();
    for (int i = 0; i < rows->count() && i < companions; ++i)
        entries->item(i)->setSelected(rows->item(i)->isSelected());

    duz.set(ArchivePath, window->windowTitle());
    duz.set(Destination, destination);
    itemsToDo = entries->selectedItems().size();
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
    } else {
        duz.set(AllSelected, false);
        duz.set(CurrentOnly, true);
        EntryFinder finder(duz, itemsListed);
        for (int i = 0; i < rows->count(); ++i) {
            if (!rows->item(i)->isSelected())
                continue;
            ++itemsDone;
            if (i >= companions)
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
                msgBox(unzipMessage(code), MsgBox::Exclamation);
        }
    }

    if (testMode == 1) {
        if (code == 0)
            msgBox(ExtractText::archiveIntact, MsgBox::Information);
        else
            msgBox(unzipMessage(code), MsgBox::Exclamation);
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
                     [](int, qint32 percent, int) { showBar(percent); });
    QObject::connect(&duz, &UnzipControl::callback, &duz, [](Unzip::Callback &event) {
        event.text = ExtractText::controlTitle;
        if (event.code == 11)
            event.reply = 1;
    });
    QObject::connect(&duz, &UnzipControl::itemProgress, &duz, [](int, qint32 percent, int) {
        const qint32 shown =
            itemsToDo < 2 ? percent
                          : qint32(roundHalfEven(double(itemsDone) * 100.0 / double(itemsToDo)));
        showBar(shown);
    });
}

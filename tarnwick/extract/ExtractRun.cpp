#include "tarnwick/extract/ExtractRun.h"

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "platform/ProgramName.h"
#include "shared/PasswordQuestion.h"
#include "shared/ProgressBar.h"
#include "shared/ReplaceQuestion.h"
#include "shared/SpaceQuestion.h"
#include "tarnwick/archive/ArchiveWindows.h"
#include "tarnwick/archive/Form1.h"
#include "tarnwick/archive/ResetUnzip.h"
#include "tarnwick/archive/UnzipAccess.h"
#include "tarnwick/extract/ExtractRequest.h"
#include "tarnwick/extract/ExtractTexts.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunReport.h"

#include <QDir>

#include <algorithm>

namespace {

void showBar(qint32 value)
{
    currentReport().progress(value);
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

int extractSelected(Form1 &window, const QString &destinationText)
{
    return runExtract(requestForSelection(window, destinationText), currentReport());
}

ReplaceAsker &extractReplaceAsker()
{
    static ReplaceAsker asker;
    return asker;
}

SpaceAsker &extractSpaceAsker()
{
    static SpaceAsker asker;
    return asker;
}

PasswordAsker &extractPasswordAsker()
{
    static PasswordAsker asker;
    return asker;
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
        event.text = QString::fromLatin1(ProgramName);
        // Without the question, the main program replaces what is there.
        if (event.code == Unzip::CallbackCode::Overwrite)
            event.reply = extractReplaceAsker().reply(event, 1);
        else if (event.code == Unzip::CallbackCode::Password)
            extractPasswordAsker().answer(event);
        else if (event.code == Unzip::CallbackCode::NoSpace)
            extractSpaceAsker().answer(event);
    });
    QObject::connect(&duz, &UnzipControl::entry, &duz,
                     [](const QString &name) { currentReport().entry(name); });
    // In a whole-archive run the current entry's percentage says nothing of the run's share.
    QObject::connect(&duz, &UnzipControl::itemProgress, &duz, [](int, qint32 percent, int) {
        if (itemsDone > 0 || itemsToDo < 2)
            showBar(shareDone(percent));
    });
}

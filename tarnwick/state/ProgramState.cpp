/*
 * Defines the main program's shared variables with their start-up values and the function that
 * restores them between runs of the tests.
 */
#include "tarnwick/state/ProgramState.h"

#include "tarnwick/archive/ArchiveWindows.h"

#include <QListWidget>

namespace {
// Serves both the definition and the reset, so the two values agree.
constexpr qint32 defaultBarHoldMs = 1000;
} // namespace

// One element from the start: slot 0 exists but stays unused, and windows count from 1.
std::vector<QPointer<Form1>> archiveWindows(1);
std::vector<bool> slotClosed(1, false);
int activeSlot = 0;
QString currentArchivePath;
qint32 childWidth = 0;
qint32 childHeight = 0;
int pathInfoMode = 0;
QPointer<QListWidget> pathInfoList;
QString launcherFolder;
qint32 barHoldMs = defaultBarHoldMs;
qint64 itemsDone = 0;
qint64 itemsToDo = 0;
qint64 itemsListed = 0;
qint16 testMode = 0;
bool offerOpenFolder = true;
RunReport *activeRunReport = nullptr;
QString addTargetPath;
qint16 addFromArchiveWindow = 0;
bool addReplacesTarget = false;
bool addRunWritten = false;

void resetProgramState()
{
    resetSharedState();
    resetArchiveWindows();
    childWidth = 0;
    childHeight = 0;
    pathInfoList = nullptr;
    launcherFolder.clear();
    barHoldMs = defaultBarHoldMs;
    itemsDone = 0;
    itemsToDo = 0;
    itemsListed = 0;
    testMode = 0;
    offerOpenFolder = true;
    activeRunReport = nullptr;
    addTargetPath.clear();
    addFromArchiveWindow = 0;
    addReplacesTarget = false;
    addRunWritten = false;
}

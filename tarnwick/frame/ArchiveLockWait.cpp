#include "tarnwick/frame/ArchiveLockWait.h"

#include "engine/ActionRunner.h"
#include "engine/ArchiveLock.h"
#include "engine/ResultCodes.h"
#include "platform/Dialogs.h"
#include "shared/MessageTables.h"
#include "tarnwick/frame/RunReport.h"

#include <atomic>

bool lockArchiveWaiting(ArchiveLock &lock, const QString &archive)
{
    ActionRunner runner;
    std::atomic<bool> cancel{false};
    runner.setCancelHandler([&cancel] { cancel = true; });
    int code = ZipCode::Success;
    runner.run([&] {
        code = lock.acquire(
            archive, [&cancel] { return cancel.load(); },
            [&runner, &archive] {
                runner.post(
                    [&archive] { currentReport().entry(ArchiveLock::waitingText(archive)); });
            });
    });
    currentReport().entry(QString());
    if (code == ZipCode::ArchiveInUse)
        msgBox(zipMessage(code), MsgBox::Exclamation);
    return code == ZipCode::Success;
}

#include "tarnwick/frame/RunReport.h"

#include "platform/Dialogs.h"
#include "shared/ArchiveRepair.h"
#include "shared/ProgressBar.h"
#include "tarnwick/frame/MDIForm1.h"
#include "tarnwick/frame/RunStatus.h"
#include "tarnwick/state/ProgramState.h"

namespace {

class FrameReport final : public RunReport
{
public:
    // The bar is drawn when the run's event loop next paints: an immediate repaint for each of
    // thousands of entries would cost more than extracting them. It only moves forward: events
    // 8 and 10 measure the same entry differently (bytes of the action, share of the entry),
    // and each run starts it at 0.
    void progress(qint32 percent) override
    {
        frameRunStatus().progress(percent);
        if (MDIForm1 *frame = mdiForm1()) {
            if (percent <= frame->pBar.value())
                return;
            frame->pBar.setValue(percent);
            frame->pb->update();
        }
    }
    // The zip control's events (of the whole action and of each entry) show the bar at once.
    void zipProgress(qint32 percent) override
    {
        if (MDIForm1 *frame = mdiForm1()) {
            frame->pb->setVisible(true);
            frame->pBar.setValue(percent);
            frame->pb->repaint();
        }
    }
    void entry(const QString &name) override { frameRunStatus().entry(name); }
    int message(const QString &text, int flags) override { return msgBox(text, flags); }
    void started() override
    {
        if (MDIForm1 *frame = mdiForm1()) {
            frame->pb->setVisible(true);
            frame->pb->repaint();
        }
    }
    void ended(bool) override
    {
        frameRunStatus().clear();
        if (MDIForm1 *frame = mdiForm1())
            frame->pb->setVisible(false);
    }
};

} // namespace

std::optional<bool> RunReport::repairQuestion(const QString &problem)
{
    return askToRepair(problem);
}

RunReport &frameReport()
{
    static FrameReport report;
    return report;
}

RunReport &currentReport()
{
    return activeRunReport ? *activeRunReport : frameReport();
}

ReportScope::ReportScope(RunReport &report) : previous_(activeRunReport)
{
    activeRunReport = &report;
}

ReportScope::~ReportScope()
{
    activeRunReport = previous_;
}

#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

/// What a workflow shows while it runs and what it asks: the share done, its messages and
/// questions, and when a run with a bar starts and ends. The frame shows them with its progress
/// bar and message boxes; a caller without windows (a script, a test) records them and answers
/// for the user.
class RunReport
{
public:
    virtual ~RunReport() = default;
    /// The share of the run done, 0 to 100.
    virtual void progress(qint32 percent) = 0;
    /// The zip control's share done, of the whole action or of the current entry, each as it
    /// comes (so it may go back). By default the same as progress().
    virtual void zipProgress(qint32 percent) { progress(percent); }
    /// The entry being processed, by its stored name; an empty name once the run is over.
    virtual void entry(const QString &name) { Q_UNUSED(name); }
    /// A message for the user, `flags` as for msgBox; the reply as msgBox gives it. A question
    /// (MsgBox::YesNo) is answered by the reply.
    virtual int message(const QString &text, int flags) = 0;
    /// Whether to repair an archive that `problem` says is damaged: nullopt for No, otherwise
    /// the answer to "Keep damaged entries". By default the repair question is shown.
    virtual std::optional<bool> repairQuestion(const QString &problem);
    /// A run that shows its bar is starting.
    virtual void started() {}
    /// That run has ended; `succeeded` false when it failed (its message follows).
    virtual void ended(bool succeeded) { Q_UNUSED(succeeded); }
};

/// The frame's report: its progress bar and message boxes. The bar of an extraction only moves
/// forward and is drawn at the next paint; the zip control's is drawn at once, shown while a
/// run starts it and hidden when it ends.
RunReport &frameReport();

/// The report of the run under way: the one a ReportScope put in place, else the frame's.
RunReport &currentReport();

/// Makes `report` the current one for its lifetime.
class ReportScope
{
public:
    explicit ReportScope(RunReport &report);
    ~ReportScope();
    ReportScope(const ReportScope &) = delete;
    ReportScope &operator=(const ReportScope &) = delete;

private:
    RunReport *previous_;
};

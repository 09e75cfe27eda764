#pragma once

#include <QString>
#include <QtGlobal>

/// What a workflow shows while it runs and what it asks: the share done and its messages. The
/// frame shows them with its progress bar and message boxes; a caller without windows (a
/// script, a test) records them and answers for the user.
class RunReport
{
public:
    virtual ~RunReport() = default;
    /// The share of the run done, 0 to 100.
    virtual void progress(qint32 percent) = 0;
    /// A message for the user, `flags` as for msgBox; the reply as msgBox gives it.
    virtual int message(const QString &text, int flags) = 0;
};

/// The frame's report: its progress bar (only moving forward, drawn at the next paint) and
/// message boxes.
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

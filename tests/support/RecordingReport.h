#pragma once

#include "platform/Dialogs.h"
#include "tarnwick/frame/RunReport.h"

#include <QList>
#include <QStringList>

#include <optional>

/// A report that shows nothing: it keeps what a run tells and answers from `replies`, first to
/// last, then OK.
struct RecordingReport final : RunReport
{
    QList<qint32> shares;
    QStringList texts;
    QList<int> replies;
    /// Every entry step, the empty name at the end of a run included.
    QStringList entries;
    int runsStarted = 0;
    /// One value per ended run: whether it succeeded.
    QList<bool> runsEnded;
    void progress(qint32 percent) override { shares.append(percent); }
    int message(const QString &text, int) override
    {
        texts.append(text);
        return replies.isEmpty() ? int(MsgBox::Ok) : replies.takeFirst();
    }
    /// Answers to the repair question, first to last, then Yes without keeping damaged entries.
    QList<std::optional<bool>> repairAnswers;
    std::optional<bool> repairQuestion(const QString &problem) override
    {
        texts.append(problem);
        return repairAnswers.isEmpty() ? std::optional<bool>(false) : repairAnswers.takeFirst();
    }
    void entry(const QString &name) override { entries.append(name); }
    void started() override { ++runsStarted; }
    void ended(bool succeeded) override { runsEnded.append(succeeded); }
};

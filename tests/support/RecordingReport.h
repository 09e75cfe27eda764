#pragma once

#include "platform/Dialogs.h"
#include "tarnwick/extract/RunReport.h"

#include <QList>
#include <QStringList>

/// A report that shows nothing: it keeps what a run tells and answers OK.
struct RecordingReport final : RunReport
{
    QList<qint32> shares;
    QStringList texts;
    void progress(qint32 percent) override { shares.append(percent); }
    int message(const QString &text, int) override
    {
        texts.append(text);
        return MsgBox::Ok;
    }
};

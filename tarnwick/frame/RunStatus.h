#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QtGlobal>

class QLabel;

/// Seconds a run still needs at the pace it has gone so far; -1 while nothing is done yet.
qint64 secondsLeft(quint64 done, quint64 total, qint64 elapsedMs);

/// The time left as the status line says it ("About 1 min left"); empty below zero.
QString timeLeftText(qint64 seconds);

/// The frame's status line while a run goes on: the entry being processed and, once the run
/// has gone on for two seconds, the time left.
class RunStatus
{
public:
    static constexpr qint64 timeLeftAfterMs = 2000;

    /// The entry now processed; the first one of a run starts its clock. An empty name ends the
    /// run and clears the line.
    void entry(const QString &name);
    /// The share of the run done, 0 to 100.
    void progress(qint32 percent);
    /// The run has ended.
    void clear();

    /// What the line shows.
    QString text() const;

private:
    void show();

    QPointer<QLabel> label_;
    QElapsedTimer clock_;
    QString entry_;
    qint32 percent_ = 0;
};

/// The frame's one status line.
RunStatus &frameRunStatus();

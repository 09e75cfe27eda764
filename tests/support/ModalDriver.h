#pragma once

#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

/// Runs `act` on the next modal window once it is shown (from the event loop of its exec()),
/// so a test can inspect and answer a real dialog. Gives up after `attempts` polls.
void onNextModal(std::function<void(QWidget *modal)> act, int attempts = 500);

/// The modal windows of one test, answered from a poll the watch owns: once the watch stops or
/// goes, nothing is left waiting for a later test's windows.
class ModalWatch
{
public:
    ModalWatch();

    /// Runs `act` on the next modal window once it shows. One action waits at a time: a new
    /// one replaces one still waiting.
    void onNext(std::function<void(QWidget *modal)> act);
    /// From now on also watches while no action waits: a modal window nobody expects is
    /// rejected, and its title kept in unexpected().
    void rejectUnexpected();
    /// Rejects `modal` as unexpected, as rejectUnexpected() does (for an action that finds a
    /// window it did not wait for).
    void reject(QWidget *modal);

    /// Whether an action still waits for its window.
    bool waiting() const { return bool(next_); }
    QStringList unexpected() const { return unexpected_; }

    /// Stops watching; an action still waiting is dropped.
    void stop();

private:
    void poll();

    QTimer timer_;
    std::function<void(QWidget *)> next_;
    bool rejecting_ = false;
    QStringList unexpected_;
};

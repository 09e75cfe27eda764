#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>

class QEvent;

/// What becomes of input that arrives while a run waits.
enum class HeldInput {
    Hold, ///< waits for the end of the run
    Pass, ///< goes to its receiver now
    Drop, ///< was used up (an Escape that stopped the run)
};

/// Tells the windows when any runner starts and ends its work, so they can offer a way to stop.
class RunMonitor : public QObject
{
    Q_OBJECT
signals:
    void runStarted();
    void runEnded();
};

/// Runs one long piece of work on a worker thread while the calling thread waits in a local
/// event loop that excludes user input: timers and paint events go on, clicks and keys wait.
/// The worker reports back with post() and ask(); both run their function on the thread that
/// owns the runner, in the order they were called, before run() returns.
/// While it waits, the window system's input and close requests (and shortcuts) reach only what
/// an input gate lets through, so a cancel control and the close box can still be used; the
/// rest waits for the end of the run. A window opened from the work's functions (a question)
/// gets its input as usual.
/// Without an application object (no event loop to wait in) the work runs on the calling thread
/// and post() and ask() run their function at once, one at a time, on the thread that calls.
class ActionRunner : public QObject
{
    Q_OBJECT
public:
    explicit ActionRunner(QObject *parent = nullptr);
    ~ActionRunner() override;

    /// Runs work to its end. Returns after the work has ended and everything it posted has run.
    void run(std::function<void()> work);

    /// True from the start of run() until it returns.
    bool isRunning() const { return running_; }

    /// From the worker: queues fn to run on the owner thread.
    void post(std::function<void()> fn);

    /// From the worker: runs fn on the owner thread and blocks until it has returned.
    void ask(const std::function<void()> &fn);

    /// What cancelRunning() calls for this runner's work; safe from any thread.
    void setCancelHandler(std::function<void()> handler);

    /// Asks the work of every running runner to stop.
    static void cancelRunning();
    /// True while any runner runs.
    static bool anyRunning();
    /// Signals around every run of every runner.
    static RunMonitor &monitor();
    /// Decides on the input that arrives while a run waits: the window system's input, given
    /// with the top-level window it arrives at, and shortcut events. The first gate that does
    /// not hold it decides. `owner` keeps one gate, which goes with it.
    static void setInputGate(QObject *owner, std::function<HeldInput(QObject *, QEvent *)> gate);

private:
    bool onOwnerThread() const;

    bool running_ = false;
    bool inlineRun_ = false;
    std::mutex inlineMutex_;
    std::function<void()> cancelHandler_;
};

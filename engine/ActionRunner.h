#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>

/// Runs one long piece of work on a worker thread while the calling thread waits in a local
/// event loop that excludes user input: timers and paint events go on, clicks and keys wait.
/// The worker reports back with post() and ask(); both run their function on the thread that
/// owns the runner, in the order they were called, before run() returns.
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

private:
    bool onOwnerThread() const;

    bool running_ = false;
    bool inlineRun_ = false;
    std::mutex inlineMutex_;
};

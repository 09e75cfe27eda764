#include "engine/ActionRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <thread>

ActionRunner::ActionRunner(QObject *parent) : QObject(parent) {}

ActionRunner::~ActionRunner() = default;

bool ActionRunner::onOwnerThread() const
{
    return QThread::currentThread() == thread();
}

void ActionRunner::run(std::function<void()> work)
{
    running_ = true;
    if (!QCoreApplication::instance()) {
        inlineRun_ = true;
        work();
        inlineRun_ = false;
        running_ = false;
        return;
    }

    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        // Queued behind everything the work posted, so all of it is delivered before we return.
        QMetaObject::invokeMethod(
            this,
            [&] {
                done = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Something may have ended every loop of the thread (application quit); the worker may still
    // need us to answer, so keep delivering until it is through.
    while (!done)
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    worker.join();
    running_ = false;
}

void ActionRunner::post(std::function<void()> fn)
{
    if (inlineRun_) {
        std::lock_guard lock(inlineMutex_);
        fn();
        return;
    }
    if (onOwnerThread() && !running_) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void ActionRunner::ask(const std::function<void()> &fn)
{
    if (inlineRun_ || onOwnerThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(
        this, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

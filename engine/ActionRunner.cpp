#include "engine/ActionRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::mutex runningMutex;
std::vector<ActionRunner *> runningRunners; // guarded by runningMutex

QHash<QObject *, std::function<HeldInput(QObject *, QEvent *)>> &inputGates()
{
    static QHash<QObject *, std::function<HeldInput(QObject *, QEvent *)>> gates;
    return gates;
}

bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Holds back the user's input while a run waits, except what a gate lets through, and hands
// it on once the run is over, in order, as the event loop would have. The window system's input
// is judged where it arrives, at the top-level window, before any widget sees it; a shortcut is
// matched before that, so its event waits as well.
class InputFilter : public QObject
{
public:
    explicit InputFilter(int loopLevel) : level_(loopLevel) {}

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // A window opened from the work (a question) runs a loop of its own and takes input.
        if (QThread::currentThread()->loopLevel() != level_)
            return false;
        const bool shortcut = event->type() == QEvent::Shortcut;
        if (!shortcut && !(event->spontaneous() && receiver->isWindowType() && isUserInput(event)))
            return false;
        for (const auto &gate : std::as_const(inputGates())) {
            switch (gate(receiver, event)) {
            case HeldInput::Pass:
                return false;
            case HeldInput::Drop:
                return true;
            case HeldInput::Hold:
                break;
            }
        }
        held_.emplace_back(receiver, event->clone());
        return true;
    }

    /// Queues what was held back for its receivers that are still there.
    void release()
    {
        for (auto &[receiver, event] : held_) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        }
        held_.clear();
    }

private:
    int level_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

} // namespace

ActionRunner::ActionRunner(QObject *parent) : QObject(parent) {}

ActionRunner::~ActionRunner() = default;

bool ActionRunner::onOwnerThread() const
{
    return QThread::currentThread() == thread();
}

RunMonitor &ActionRunner::monitor()
{
    static RunMonitor runMonitor;
    return runMonitor;
}

void ActionRunner::setCancelHandler(std::function<void()> handler)
{
    std::lock_guard lock(runningMutex);
    cancelHandler_ = std::move(handler);
}

void ActionRunner::cancelRunning()
{
    std::lock_guard lock(runningMutex);
    for (ActionRunner *runner : runningRunners) {
        if (runner->cancelHandler_)
            runner->cancelHandler_();
    }
}

bool ActionRunner::anyRunning()
{
    std::lock_guard lock(runningMutex);
    return !runningRunners.empty();
}

void ActionRunner::setInputGate(QObject *owner, std::function<HeldInput(QObject *, QEvent *)> gate)
{
    const bool known = inputGates().contains(owner);
    inputGates().insert(owner, std::move(gate));
    if (!known)
        QObject::connect(owner, &QObject::destroyed, [owner] { inputGates().remove(owner); });
}

void ActionRunner::run(std::function<void()> work)
{
    running_ = true;
    {
        std::lock_guard lock(runningMutex);
        runningRunners.push_back(this);
    }
    emit monitor().runStarted();
    const auto finish = [this] {
        {
            std::lock_guard lock(runningMutex);
            runningRunners.erase(std::find(runningRunners.begin(), runningRunners.end(), this));
        }
        running_ = false;
        emit monitor().runEnded();
    };
    if (!QCoreApplication::instance()) {
        inlineRun_ = true;
        work();
        inlineRun_ = false;
        finish();
        return;
    }

    InputFilter filter(QThread::currentThread()->loopLevel() + 1);
    QCoreApplication::instance()->installEventFilter(&filter);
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
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&filter);
    filter.release();
    // Something may have ended every loop of the thread (application quit); the worker may still
    // need us to answer, so keep delivering until it is through.
    while (!done)
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    worker.join();
    finish();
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

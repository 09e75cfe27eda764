#pragma once

#include "engine/ActionRunner.h"
#include "engine/FailureDetail.h"
#include "engine/WorkerCount.h"

#include <QObject>
#include <QVariant>

#include <array>
#include <atomic>

/// What the unzip and the zip control have in common, so their rules behave alike: the store of
/// numbered properties, each kept as its control's type for it; an action runs to its end
/// inside the store of the action property, on worker threads while this thread waits in a
/// local event loop that excludes user input; an action stored while another runs (from an
/// event handler) is refused with the control's busy code; cancel, failure detail, and the
/// progress events, emitted on the thread that owns the control, in order, during the store.
class ArchiveControl : public QObject
{
    Q_OBJECT
public:
    ~ArchiveControl() override;

    /// Asks a running action to stop; it ends with the control's cancel code. Safe from any
    /// thread.
    void requestCancel();

    /// Threads that work while an action runs; 0 (the default) or a count out of range
    /// follows WorkerCount: the process-wide choice, else the machine's cores.
    void setWorkerCount(int workers);
    /// The threads the next action works with.
    int workerCount() const { return WorkerCount::resolve(layout_.workKind, workers_); }

    /// What the last action knows about its failure; empty after a success and when nothing
    /// more than the result code is known.
    FailureDetail lastFailure() const;

signals:
    void progress(int arg1, qint32 percent, int arg3);     ///< event 8: whole action, 0 to 100
    void itemProgress(int arg1, qint32 percent, int arg3); ///< the current entry
    /// The entry being processed, by its stored name. Runs of many small entries may pass
    /// over some names; the latest one always comes.
    void entry(const QString &name);

protected:
    static constexpr int propertySlots = 51;

    /// The numbers of the control's action and result properties, and its busy code.
    struct Layout
    {
        int action;
        int result;
        int busy;
        WorkerCount::Kind workKind;
    };

    /// How an action ended: its result code, and whether the action property keeps the code
    /// that was stored.
    struct Outcome
    {
        int result;
        bool keepAction = true;
    };

    ArchiveControl(Layout layout, QObject *parent);

    /// Gives every property the empty value of its type. For the derived constructor to call,
    /// once coerce() is its own.
    void clearProperties();

    /// The store of a property as the host makes it: a value is kept, an action is run.
    void store(int number, const QVariant &value);
    /// The value of a property; nothing for a number outside the store.
    QVariant value(int number) const;

    /// Keeps a value without running anything; `number` must lie inside the store.
    void put(int number, const QVariant &value)
    {
        if (number == secret_)
            putSecret(value);
        else
            props_[number] = coerce(number, value);
    }
    /// The property that holds a password: while it is not empty the process is kept out of
    /// core dumps (SecretHold), and its text is wiped when replaced.
    void setSecretProperty(int number) { secret_ = number; }
    const QVariant &at(int number) const { return props_[number]; }

    ActionRunner &runner() { return runner_; }
    const std::atomic<bool> &cancelFlag() const { return cancel_; }
    int workers() const { return workerCount(); }
    FailureDetail &failure() { return failure_; }

    /// `value` as property `number` keeps it.
    virtual QVariant coerce(int number, const QVariant &value) const = 0;
    /// Called after a property other than the action property was stored.
    virtual void stored(int number);
    /// Runs the action `code` to its end.
    virtual Outcome runAction(const QVariant &code) = 0;

private:
    void putSecret(const QVariant &value);
    void releaseSecret();

    Layout layout_;
    std::array<QVariant, propertySlots> props_;
    ActionRunner runner_;
    std::atomic<bool> cancel_{false};
    int workers_ = 0; // automatic
    int secret_ = -1;
    FailureDetail failure_; // of the last action
};

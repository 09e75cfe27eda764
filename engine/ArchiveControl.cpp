#include "engine/ArchiveControl.h"

#include "engine/SecretHold.h"

#include "engine/ListingText.h"

ArchiveControl::ArchiveControl(Layout layout, QObject *parent) : QObject(parent), layout_(layout)
{
    pinLocalTimeZone(); // every entry's time is converted
    // A Cancel button or Escape reaches the running action through its runner.
    runner_.setCancelHandler([this] { requestCancel(); });
}

ArchiveControl::~ArchiveControl()
{
    releaseSecret();
}

void ArchiveControl::putSecret(const QVariant &value)
{
    QString old = props_[secret_].toString();
    props_[secret_] = coerce(secret_, value);
    SecretHold::wipe(old);
    SecretHold::set(this, !props_[secret_].toString().isEmpty());
}

// No coerce() here: the destructor of the derived control has run.
void ArchiveControl::releaseSecret()
{
    if (secret_ < 0)
        return;
    QString old = props_[secret_].toString();
    props_[secret_] = QVariant();
    SecretHold::wipe(old);
    SecretHold::set(this, false);
}

void ArchiveControl::clearProperties()
{
    for (int number = 0; number < propertySlots; ++number)
        put(number, QVariant());
}

void ArchiveControl::requestCancel()
{
    cancel_ = true;
}

void ArchiveControl::setWorkerCount(int workers)
{
    workers_ = qMax(0, workers);
}

FailureDetail ArchiveControl::lastFailure() const
{
    return failure_;
}

QVariant ArchiveControl::value(int number) const
{
    if (number < 0 || number >= propertySlots)
        return {};
    return props_[number];
}

void ArchiveControl::stored(int) {}

void ArchiveControl::store(int number, const QVariant &value)
{
    if (number < 0 || number >= propertySlots)
        return;
    if (number != layout_.action) {
        put(number, value);
        stored(number);
        return;
    }
    // An action stored from a handler while another runs would pull the archive from under
    // the run, or write it twice; the running action's result replaces the busy code.
    if (runner_.isRunning()) {
        put(layout_.result, layout_.busy);
        return;
    }
    cancel_ = false;
    failure_ = {};
    const Outcome outcome = runAction(value);
    if (outcome.keepAction)
        put(layout_.action, value);
    put(layout_.result, outcome.result);
}

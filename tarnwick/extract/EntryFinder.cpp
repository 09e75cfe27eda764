#include "tarnwick/extract/EntryFinder.h"

#include "engine/UnzipControl.h"
#include "tarnwick/extract/ExtractRun.h"

namespace {

QString looseKey(const QString &name)
{
    QString key = name.toCaseFolded();
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}

} // namespace

// Records the next entry under both keys (the first entry of each name wins); false at the end.
bool EntryFinder::lookUpNext()
{
    using namespace Unzip;
    if (next_ >= entries_)
        return false;
    duz_.set(EntryIndex, next_++);
    duz_.set(Action, LookUp);
    if (duz_.get(ResultCode).toInt() != 0)
        return true;
    const qint64 index = duz_.get(FoundIndex).toLongLong();
    const QString stored = duz_.get(StoredName).toString();
    exact_.insert(stored, exact_.value(stored, index));
    const QString loose = looseKey(toBackslashes(stored));
    loose_.insert(loose, loose_.value(loose, index));
    return true;
}

qint64 EntryFinder::find(const QString &name)
{
    // Only the end of the archive tells that no entry has exactly this name.
    while (!exact_.contains(name) && lookUpNext()) {
    }
    if (const auto hit = exact_.constFind(name); hit != exact_.constEnd())
        return *hit;
    return loose_.value(looseKey(name), -1);
}

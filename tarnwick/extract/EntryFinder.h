#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

class UnzipControl;

/// Finds entry numbers by stored name through the unzip control's look-up (action 7), in one
/// pass over the archive however many names are asked for. A name matches its own entry
/// exactly first; letter case is ignored, and "/" and "\" count as one separator, only when no
/// entry has exactly that name (two entries may differ in letter case alone).
class EntryFinder
{
public:
    /// Looks among entry numbers 0 to `entries` - 1 of the control's archive (property 1).
    EntryFinder(UnzipControl &duz, qint64 entries) : duz_(duz), entries_(entries) {}

    /// The entry number of `name`, or -1 when no entry has that name. Leaves the control's
    /// current entry (properties 25, 32) at the last entry looked at.
    qint64 find(const QString &name);

private:
    bool lookUpNext();

    UnzipControl &duz_;
    qint64 entries_;
    qint64 next_ = 0;
    QHash<QString, qint64> exact_;
    QHash<QString, qint64> loose_;
};

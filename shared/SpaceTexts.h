#pragma once

#include <QCoreApplication>
#include <QString>

#include <array>

class SpaceText
{
    Q_DECLARE_TR_FUNCTIONS(SpaceText)

public:
    /// Asked before an extraction whose files need more than the destination has free: %1 what
    /// they need, %2 what is free, %3 the destination folder.
    static QString question()
    {
        return tr("The files need %1 but only %2 is free on %3. Extract anyway?");
    }
    /// Sizes in the question: below a kilobyte in bytes, then one decimal of the largest unit.
    static QString bytes() { return tr("%1 bytes"); }
    static std::array<QString, 6> units()
    {
        return {tr("KB"), tr("MB"), tr("GB"), tr("TB"), tr("PB"), tr("EB")};
    }
};

#pragma once

#include <QString>

#include <functional>

/// What came of an offer to repair an archive.
enum class RepairOffered {
    None,     ///< no offer was made: the caller shows the problem itself
    Shown,    ///< the problem was shown with the offer; the archive was not repaired
    Repaired, ///< repaired, and its window (if it has one) listed again
};

/// Offers to repair `archive`, whose damage `problem` describes (the message the user would
/// otherwise see).
using RepairOfferHandler =
    std::function<RepairOffered(const QString &archive, const QString &problem)>;

/// Set once by the maintenance subsystem; an empty handler makes no offers.
void setRepairOffer(RepairOfferHandler handler);

/// The offer for an archive that failed with unzip result `code`: made only when the code says
/// the archive is damaged and the file holds entries to recover, and never while an offer is
/// already under way (the repair lists the archive again, which must not offer once more).
RepairOffered offerRepair(const QString &archive, int code, const QString &problem);

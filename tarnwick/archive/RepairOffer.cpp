#include "tarnwick/archive/RepairOffer.h"

#include "shared/ArchiveRepair.h"

namespace {

RepairOfferHandler &handler()
{
    static RepairOfferHandler installed;
    return installed;
}

bool offering = false;

} // namespace

void setRepairOffer(RepairOfferHandler handler_)
{
    handler() = std::move(handler_);
}

RepairOffered offerRepair(const QString &archive, int code, const QString &problem)
{
    if (!handler() || offering || !mayRepair(code, archive))
        return RepairOffered::None;
    offering = true;
    const RepairOffered offered = handler()(archive, problem);
    offering = false;
    return offered;
}

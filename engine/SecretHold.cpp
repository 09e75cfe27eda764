#include "engine/SecretHold.h"

#include <openssl/crypto.h>

#include <mutex>
#include <set>

#include <sys/prctl.h>

namespace {

std::mutex holdMutex;
std::set<const void *> holders;
int dumpableBefore = -1; // the flag before the first holder, given back after the last

} // namespace

namespace SecretHold {

void set(const void *holder, bool holding)
{
    std::lock_guard lock(holdMutex);
    const bool wasEmpty = holders.empty();
    if (holding)
        holders.insert(holder);
    else
        holders.erase(holder);
    if (wasEmpty && !holders.empty()) {
        dumpableBefore = ::prctl(PR_GET_DUMPABLE);
        ::prctl(PR_SET_DUMPABLE, 0);
    } else if (!wasEmpty && holders.empty() && dumpableBefore > 0) {
        ::prctl(PR_SET_DUMPABLE, dumpableBefore);
    }
}

bool processDumpable()
{
    return ::prctl(PR_GET_DUMPABLE) > 0;
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void wipe(QString &text)
{
    if (!text.isEmpty())
        OPENSSL_cleanse(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

} // namespace SecretHold

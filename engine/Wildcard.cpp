#include "engine/Wildcard.h"

bool wildcardMatch(QStringView pattern, QStringView name,
                   const std::function<bool(QChar, QChar)> &same)
{
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    const qsizetype pLen = pattern.size(), nLen = name.size();
    while (n < nLen) {
        if (p < pLen && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pLen && (pattern[p] == u'?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pLen && pattern[p] == u'*')
        ++p;
    return p == pLen;
}

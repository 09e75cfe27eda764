#include "engine/EntryPattern.h"

namespace {

inline bool sameChar(QChar p, QChar n)
{
    if (p == u'\\')
        p = u'/';
    if (n == u'\\')
        n = u'/';
    return p == n || p.toCaseFolded() == n.toCaseFolded();
}

} // namespace

bool specChoosesAll(const QString &spec)
{
    return spec.isEmpty() || spec == u"*" || spec == u"*.*";
}

bool entryMatches(const QString &spec, const QString &storedName)
{
    if (specChoosesAll(spec))
        return true;

    // Greedy match with one back-track point: the last "*" seen.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    const qsizetype pLen = spec.size(), nLen = storedName.size();
    while (n < nLen) {
        if (p < pLen && spec[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pLen && (spec[p] == u'?' || sameChar(spec[p], storedName[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pLen && spec[p] == u'*')
        ++p;
    return p == pLen;
}

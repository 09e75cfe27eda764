#include "engine/EntryPattern.h"
#include "engine/Wildcard.h"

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

    return wildcardMatch(spec, storedName, sameChar);
}

bool specNamesExactly(const QString &spec, const QString &storedName)
{
    return !spec.contains(u'*') && !spec.contains(u'?') && spec == storedName;
}

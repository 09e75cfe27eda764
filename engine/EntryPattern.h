#pragma once

#include <QString>

/// Whether a stored entry name is chosen by an entry specification.
/// An empty specification, "*" and "*.*" choose every entry. Otherwise the specification is
/// matched against the whole stored name: "*" stands for any run of characters (also across
/// "/"), "?" for exactly one character, "\" counts as "/", and letter case is ignored.
bool entryMatches(const QString &spec, const QString &storedName);

/// True when the specification chooses every entry whatever its name.
bool specChoosesAll(const QString &spec);

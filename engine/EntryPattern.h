#pragma once

#include <QString>

/// Whether a stored entry name is chosen by an entry specification.
/// An empty specification, "*" and "*.*" choose every entry. Otherwise the specification is
/// matched against the whole stored name: "*" stands for any run of characters (also across
/// "/"), "?" for exactly one character, "\" counts as "/", and letter case is ignored.
bool entryMatches(const QString &spec, const QString &storedName);

/// True when the specification chooses every entry whatever its name.
bool specChoosesAll(const QString &spec);

/// True when the specification names one entry (no "*" or "?"), and `storedName` is that name
/// exactly, letter case and separators as stored. Such a name chooses only its own entry when
/// the archive has it: another may differ from it in letter case alone.
bool specNamesExactly(const QString &spec, const QString &storedName);

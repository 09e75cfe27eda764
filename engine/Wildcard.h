#pragma once

#include <QStringView>

#include <functional>

/// Matches `name` against `pattern`: "*" any run of characters, "?" exactly one; other
/// characters compare with `same`. Linear in practice: one back-track point, the last "*".
bool wildcardMatch(QStringView pattern, QStringView name,
                   const std::function<bool(QChar, QChar)> &same);

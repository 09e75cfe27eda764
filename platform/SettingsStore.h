#pragma once

#include <QList>
#include <QPair>
#include <QString>

/// The per-user settings store: sections of text values in an INI file under the user's config
/// folder ("Tarnwick/Tarnwick.ini"). Section and key names are matched without regard to case;
/// a write goes to the spelling already stored, or to the given one when there is none.
/// Every write is flushed to disk before it returns.
namespace SettingsStore {

/// The file that holds the store (it follows the current environment's config folder).
QString filePath();

/// The stored value, or the empty text when the key does not exist.
QString value(const QString &section, const QString &key);
/// True when the key exists (under any spelling), even with an empty value.
bool contains(const QString &section, const QString &key);
/// Creates or replaces the value; false when the store could not be written.
bool setValue(const QString &section, const QString &key, const QString &text);
/// Removes the key (under any spelling); false when the store could not be written.
bool remove(const QString &section, const QString &key);
/// All (key, value) pairs of the section, keys sorted by name (the backend keeps no other
/// order), so "RecentFile1".."RecentFile4" come in their numbered order. Empty when missing.
QList<QPair<QString, QString>> section(const QString &section);

} // namespace SettingsStore

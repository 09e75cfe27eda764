#pragma once

#include <QString>

/// Desktop entries (the freedesktop Desktop Entry format) as the association writes them.
namespace DesktopEntry {

/// The key that marks an entry as one the association wrote, so removing it touches no other.
inline constexpr char MarkerKey[] = "X-Tarnwick-Class";
inline constexpr char MarkerValue[] = "ZipFile";

/// One argument of an Exec line: "%" doubled; between double quotes, with '"', '`', '$' and '\'
/// escaped, when it holds a reserved character (or is empty); otherwise as it is, which the
/// simpler launchers that split on blanks also read.
QString execArgument(const QString &argument);

/// A text as the value of a string key: '\', newline, tab and carriage return escaped.
QString escapeValue(const QString &value);

/// The Exec value that starts `program` with the opened file as its one argument (through env
/// when the program's path holds a "%", which GLib would not find as written).
QString execLine(const QString &program);

/// An application entry named `name` that opens archives (application/zip) with `program`,
/// shown with `icon` (a file path, may be empty), kept out of the menus and marked as ours.
QString applicationEntry(const QString &name, const QString &program, const QString &icon);

/// True when the file at `path` is a desktop entry carrying the association's marker.
bool isOurs(const QString &path);

} // namespace DesktopEntry

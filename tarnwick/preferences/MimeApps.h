#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// The user's MIME associations in a mimeapps.list: the defaults, edited the way
/// `xdg-mime default` edits them, and the added associations that offer an application for a
/// type it does not list itself. Other lines, sections and blank lines stay.
namespace MimeApps {

inline const QString defaultsSection = QStringLiteral("[Default Applications]");
inline const QString addedSection = QStringLiteral("[Added Associations]");

/// `lines` with `first` at the head of `mimeType`'s applications in `section`: an existing line
/// for the type is rewritten (its other applications kept after them, `ours` dropped), a
/// section without one gets it after its last line, a list without the section gets both at
/// the end.
QStringList withFirst(QStringList lines, const QString &section, const QString &mimeType,
                      const QStringList &first, const QStringList &ours);

/// `lines` with the applications in `ours` taken out of `mimeType`'s defaults and added
/// associations; a line left without applications goes. Everything else stays as it is.
QStringList withoutOurs(QStringList lines, const QString &mimeType, const QStringList &ours);

/// The user's list: mimeapps.list in the user's config folder (XDG_CONFIG_HOME).
QString userListPath();

/// Reads the list at `path` (missing: no lines), applies `edit` and writes it back whole; a
/// list that would not change is left untouched, and a missing one is not created for nothing.
bool editList(const QString &path, const std::function<QStringList(QStringList)> &edit);

} // namespace MimeApps

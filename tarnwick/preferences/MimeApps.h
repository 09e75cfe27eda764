#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// The user's MIME defaults: the "[Default Applications]" section of a mimeapps.list, edited
/// the way `xdg-mime default` edits it (other lines, sections and blank lines stay).
namespace MimeApps {

/// `lines` with `desktopId` as the first default application of `mimeType`: an existing line
/// for the type is rewritten (its other applications kept after it, `ours` dropped), a section
/// without one gets it after its last line, a list without the section gets both at the end.
QStringList withDefault(QStringList lines, const QString &mimeType, const QString &desktopId,
                        const QStringList &ours);

/// `lines` with the applications in `ours` taken out of `mimeType`'s defaults; a line left
/// without applications goes. Everything else stays as it is.
QStringList withoutOurs(QStringList lines, const QString &mimeType, const QStringList &ours);

/// The user's list: mimeapps.list in the user's config folder (XDG_CONFIG_HOME).
QString userListPath();

/// Reads the list at `path` (missing: no lines), applies `edit` and writes it back whole; a
/// list that would not change is left untouched, and a missing one is not created for nothing.
bool editList(const QString &path, const std::function<QStringList(QStringList)> &edit);

} // namespace MimeApps

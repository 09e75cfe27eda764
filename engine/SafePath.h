#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// How an entry name relates to the destination folder.
enum class NameCheck {
    Inside,  ///< `parts` holds the name's folders and leaf, all below the destination
    Outside, ///< absolute, drive-qualified or climbing above the destination with ".."
    Invalid, ///< holds a NUL character
};

/// Splits an entry name into path components below the destination. Both "/" and "\" separate
/// components; "." and empty components are dropped, ".." removes the previous component.
NameCheck splitEntryName(const QString &name, QStringList *parts);

/// The same split on a name's on-disk bytes (UTF-8 here; "/", "\\", "." and drive letters are
/// ASCII, so the result matches splitEntryName's): `path` gets the components joined by "/".
NameCheck splitEntryPath(const QByteArray &name, QByteArray *path);

/// Whether a link stored `depth` folders below the destination, pointing at `target`, resolves
/// inside the destination. Only a leading run of ".." is accepted (never climbing higher than
/// `depth`): a ".." after another component could back out through a link and is refused.
bool linkTargetInside(const QByteArray &target, int depth);

/// Opens (and with `create`, makes) the folder chain `path`, components joined by "/" (as
/// splitEntryPath gives them), below `rootFd` without following any link. Returns a new
/// descriptor, or -1 with errno set (ENOTDIR or ELOOP for a link or file in the way).
int openFolderPath(int rootFd, const QByteArray &path, bool create);

/// The on-disk bytes of one path component.
QByteArray componentBytes(const QString &component);

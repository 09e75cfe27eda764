#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the zip control's item list chooses on disk, and the entry names the files get.
namespace ZipSelection {

/// Splits an item list into its items: a name in double quotes may hold blanks; a name outside
/// quotes ends at the next blank. Empty items are dropped; an unclosed quote runs to the end.
QStringList parseItemList(const QString &list);

/// Whether a file name matches a pattern: "*" any run of characters, "?" exactly one, letter
/// case exact (file names on this platform are). "*.*" matches every name, dotted or not.
bool nameMatches(const QString &pattern, const QString &name);

bool hasWildcards(const QString &text);

struct Options
{
    bool folderContent = false; ///< the item names a folder whose files go in
    bool recurse = false;
    bool noFolderNames = false;
    bool shortNames = false;    ///< DOS 8.3 entry names
    bool ignoreMissing = false; ///< a name that is not there is passed over, not an error
};

struct File
{
    QString diskPath;      ///< as found, for messages (a name that is not UTF-8 reads lossily)
    QString entryName;     ///< as stored, "/" separators; lossy like diskPath
    QByteArray diskBytes;  ///< the path as the file system holds it, for reading
    QByteArray entryBytes; ///< the name stored: UTF-8, or the file system's own bytes
    bool rawName = false;  ///< entryBytes are not UTF-8: stored as they are, without the flag
    QByteArray longName;   ///< the name it had before shortening; empty when not shortened
};

struct Result
{
    int code = 0;           ///< a ZipCode: 0, FileNotFound or InvalidParameters
    QString failedItem;     ///< the item behind a nonzero code
    QList<File> files;      ///< in the order the items name them
    QStringList unreadable; ///< folders that could not be read, so their files are not here
};

/// Finds the files the items name. Folders are read by bytes, so names that are not UTF-8
/// are found too. A plain name must exist (a folder stands for its files, and
/// with recursion those of its subfolders); a pattern in the last part of a name is matched in
/// that folder (and, with recursion, in every folder below it) and may match nothing.
/// Two files that would get the same entry name make the result InvalidParameters.
Result expand(const QStringList &items, const Options &options);

/// The entry name of a path as given: the root and "." and ".." parts dropped; only the file
/// name when noFolderNames is set. Empty when nothing is left.
QString entryNameFor(const QString &path, bool noFolderNames);

/// Whether an entry already in the archive holds a short name: `exact` asks for a name that is
/// the part itself in capitals (which may replace an entry nobody shortened), otherwise for a
/// made-up "~N" form (which may never take another entry's place).
using StoredTakes = std::function<bool(const QString &name, bool exact)>;

/// A DOS 8.3 form of one name part, unique among `taken` (which it is added to) and not one
/// that `stored` says an archive entry holds.
QString shortPart(const QString &part, QStringList &taken, const StoredTakes &stored = {});

/// An entry already in the archive: its stored name and, when this program shortened it, the
/// long name it was made from (kept in the entry, see shortNameField).
struct StoredEntry
{
    QByteArray name;
    QByteArray longName;
};

/// The extra field in which a shortened entry keeps its long name, so that a later run gives
/// the same file the same short name and another file a different one.
constexpr quint16 shortNameField = 0x7754;

/// Gives every file a DOS 8.3 entry name, unique in its folder among the files and among the
/// archive's entries; a file whose long name an entry records gets that entry's name again.
void shortenNames(QList<File> &files, const QList<StoredEntry> &stored = {});

} // namespace ZipSelection

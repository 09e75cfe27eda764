#include "engine/ZipSelection.h"
#include "engine/Wildcard.h"

#include "engine/ResultCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace ZipSelection {

QStringList parseItemList(const QString &list)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = list.size();
    while (i < n) {
        if (list[i] == u' ') {
            ++i;
            continue;
        }
        QString item;
        if (list[i] == u'"') {
            const qsizetype close = list.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            item = list.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
        } else {
            qsizetype end = list.indexOf(u' ', i);
            if (end < 0)
                end = n;
            item = list.mid(i, end - i);
            i = end;
        }
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

bool hasWildcards(const QString &text)
{
    return text.contains(u'*') || text.contains(u'?');
}

bool nameMatches(const QString &pattern, const QString &name)
{
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    return wildcardMatch(pattern, name, [](QChar a, QChar b) { return a == b; });
}

namespace {

bool dosCharAllowed(QChar c)
{
    if (c.unicode() < 0x21 || c.unicode() > 0x7e)
        return false;
    return !QStringLiteral("\"*+,/:;<=>?[\\]|").contains(c);
}

QString dosClean(const QString &text, bool &lossy)
{
    QString out;
    for (QChar c : text) {
        if (c == u'.') {
            lossy = true; // dots inside the base are dropped
            continue;
        }
        const QChar up = c.toUpper();
        // Letter case alone is no loss: DOS names have one case.
        if (dosCharAllowed(up)) {
            out.append(up);
        } else {
            out.append(u'_');
            lossy = true;
        }
    }
    return out;
}

} // namespace

QString shortPart(const QString &part, QStringList &taken, const StoredTakes &stored)
{
    QString rest = part;
    bool lossy = false;
    while (rest.startsWith(u'.')) {
        rest.remove(0, 1);
        lossy = true;
    }
    const qsizetype dot = rest.lastIndexOf(u'.');
    QString base = dosClean(dot < 0 ? rest : rest.left(dot), lossy);
    QString ext = dot < 0 ? QString() : dosClean(rest.mid(dot + 1), lossy);
    if (base.isEmpty()) {
        base = QStringLiteral("_");
        lossy = true;
    }
    if (base.size() > 8 || ext.size() > 3)
        lossy = true;
    ext.truncate(3);
    const auto joined = [&](const QString &b) { return ext.isEmpty() ? b : b + u'.' + ext; };

    const auto free = [&](const QString &name, bool exact) {
        return !taken.contains(name) && !(stored && stored(name, exact));
    };
    QString name = joined(base.left(8));
    if (!lossy && free(name, true)) {
        taken.append(name);
        return name;
    }
    for (int tail = 1;; ++tail) {
        const QString suffix = u'~' + QString::number(tail);
        name = joined(base.left(8 - suffix.size()) + suffix);
        if (free(name, false)) {
            taken.append(name);
            return name;
        }
    }
}

namespace {

// Paths are bytes here: a folder may hold names that are not UTF-8, which Qt cannot name.
QByteArray joined(const QByteArray &dir, const QByteArray &name)
{
    if (dir.isEmpty())
        return name;
    return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

QByteArray entryBytesFor(const QByteArray &path, bool noFolderNames)
{
    QList<QByteArray> kept;
    for (const QByteArray &part : path.split('/')) {
        if (!part.isEmpty() && part != "." && part != "..")
            kept.append(part);
    }
    if (kept.isEmpty())
        return {};
    return noFolderNames ? kept.last() : kept.join('/');
}

bool validUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes); // decoded only when taken as a string
    return !utf8.hasError();
}

struct Listed
{
    QByteArray name;
    QString shown; // for sorting and matching
    bool folder = false;
    bool candidate = false; // a regular file, or a link that the open will judge
};

// A folder's names in QDir::Name order (by their text, then by their bytes).
// `ok` is false when the folder could not be read at all.
std::vector<Listed> listFolder(const QByteArray &dir, bool &ok)
{
    std::vector<Listed> out;
    DIR *handle = ::opendir(dir.isEmpty() ? "." : dir.constData());
    ok = handle != nullptr;
    if (!handle)
        return out;
    const int at = ::dirfd(handle);
    while (const dirent *entry = ::readdir(handle)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::fstatat(at, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        bool candidate = S_ISREG(st.st_mode);
        if (S_ISLNK(st.st_mode)) {
            // A link to a folder is passed over like the folder itself; a link to nothing is
            // left to the open, which asks about it.
            struct stat target;
            candidate = ::fstatat(at, entry->d_name, &target, 0) != 0 || !S_ISDIR(target.st_mode);
        }
        Listed listed{name, QFile::decodeName(name), S_ISDIR(st.st_mode), candidate};
        out.push_back(std::move(listed));
    }
    ::closedir(handle);
    std::sort(out.begin(), out.end(), [](const Listed &a, const Listed &b) {
        const int byText = a.shown.compare(b.shown);
        return byText != 0 ? byText < 0 : a.name < b.name;
    });
    return out;
}

bool isFolder(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.isEmpty() ? "." : path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

QString entryNameFor(const QString &path, bool noFolderNames)
{
    return QFile::decodeName(entryBytesFor(QFile::encodeName(path), noFolderNames));
}

namespace {

class Expander
{
public:
    explicit Expander(const Options &options) : options_(options) {}

    Result result;

    // `shown` is the path as the item gave it, the base of the entry name.
    void addFile(const QByteArray &diskPath, const QByteArray &shown)
    {
        const QByteArray name = entryBytesFor(shown, options_.noFolderNames);
        if (name.isEmpty())
            return;
        if (const auto it = firstPath_.constFind(name); it != firstPath_.cend()) {
            if (sameFile(*it, diskPath))
                return; // named twice by overlapping items
            if (result.code == 0) {
                result.code = ZipCode::InvalidParameters;
                result.failedItem = QFile::decodeName(diskPath);
            }
            return;
        }
        firstPath_.insert(name, diskPath);
        const bool raw = !validUtf8(name);
        result.files.append({QFile::decodeName(diskPath),
                             raw ? QFile::decodeName(name) : QString::fromUtf8(name),
                             diskPath,
                             name,
                             raw,
                             {}});
    }

    void addFolder(const QByteArray &dir, const QByteArray &shown, const QString &pattern)
    {
        bool ok = true;
        const std::vector<Listed> names = listFolder(dir, ok);
        if (!ok) {
            // Its files are not known, so they cannot go in unnoticed: the writer asks.
            result.unreadable.append(QFile::decodeName(dir.isEmpty() ? QByteArray(".") : dir));
            return;
        }
        // Pipes, sockets and devices hold no file to store; opening a pipe would wait for
        // a writer forever. Links go on to the open, which asks about those to nothing.
        for (const Listed &entry : names) {
            if (entry.candidate && nameMatches(pattern, entry.shown))
                addFile(joined(dir, entry.name), joined(shown, entry.name));
        }
        if (!options_.recurse)
            return;
        // Linked folders are not followed: a link back up would never end.
        for (const Listed &entry : names) {
            if (entry.folder)
                addFolder(joined(dir, entry.name), joined(shown, entry.name), pattern);
        }
    }

    void addItem(const QString &item)
    {
        const qsizetype slash = item.lastIndexOf(u'/');
        const QString dirPart = slash < 0 ? QString() : item.left(slash + 1);
        const QString namePart = item.mid(slash + 1);
        const QByteArray dirBytes = QFile::encodeName(dirPart);
        if (options_.folderContent) {
            // The item is a folder, or a folder and a pattern: all of the folder goes in.
            const QString dir = hasWildcards(namePart) || namePart.isEmpty() ? dirPart : item;
            if (!isFolder(QFile::encodeName(dir))) {
                fail(ZipCode::FileNotFound, item);
                return;
            }
            addFolder(QFile::encodeName(dir), shownFolder(dir), QStringLiteral("*"));
            return;
        }
        if (hasWildcards(namePart)) {
            if (!dirPart.isEmpty() && !isFolder(dirBytes)) {
                fail(ZipCode::FileNotFound, item);
                return;
            }
            addFolder(dirBytes, shownFolder(dirPart), namePart);
            return;
        }
        const QByteArray path = QFile::encodeName(item);
        struct stat st;
        if (::stat(path.constData(), &st) != 0)
            fail(ZipCode::FileNotFound, item);
        else if (S_ISDIR(st.st_mode))
            addFolder(path, shownFolder(item), QStringLiteral("*"));
        else if (S_ISREG(st.st_mode))
            addFile(path, joined(shownFolder(dirPart), QFile::encodeName(namePart)));
        else
            fail(ZipCode::FileNotFound, item);
    }

private:
    // What entry names keep of a folder's path. An absolute folder is the one the user chose:
    // its own name comes first and the path above it (the user's home, say) stays out. A
    // relative one is kept as it was given.
    static QByteArray shownFolder(const QString &dir)
    {
        if (!QDir::isAbsolutePath(dir))
            return QFile::encodeName(dir);
        return QFile::encodeName(QFileInfo(QDir::cleanPath(dir)).fileName());
    }

    static bool sameFile(const QByteArray &a, const QByteArray &b)
    {
        struct stat sa, sb;
        return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 &&
               sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }

    void fail(int code, const QString &item)
    {
        if (code == ZipCode::FileNotFound && options_.ignoreMissing)
            return;
        if (result.code == 0) {
            result.code = code;
            result.failedItem = item;
        }
    }

    const Options &options_;
    QHash<QByteArray, QByteArray> firstPath_;
};

} // namespace

void shortenNames(QList<File> &files, const QList<StoredEntry> &stored)
{
    // Short forms are handed out per folder, so two long names in one folder never meet.
    QHash<QString, QStringList> takenIn;
    QHash<QString, QString> shortOf; // long folder path -> its short path
    // What the archive holds, by short folder: each name, and whether an entry records
    // the long name it was made from.
    QHash<QString, QHash<QString, bool>> storedIn;
    QHash<QByteArray, QString> storedFor;    // recorded long name -> its entry's name
    QHash<QString, QSet<QString>> foldersIn; // the archive's folders, by their parent
    for (const StoredEntry &entry : stored) {
        const QString name = QFile::decodeName(entry.name);
        if (name.isEmpty() || name.endsWith(u'/'))
            continue; // folders are shared, never replaced
        const qsizetype slash = name.lastIndexOf(u'/');
        storedIn[slash < 0 ? QString() : name.left(slash)].insert(name.mid(slash + 1),
                                                                  !entry.longName.isEmpty());
        for (qsizetype at = name.indexOf(u'/'); at >= 0; at = name.indexOf(u'/', at + 1)) {
            const QString folder = name.left(at);
            const qsizetype up = folder.lastIndexOf(u'/');
            foldersIn[up < 0 ? QString() : folder.left(up)].insert(folder.mid(up + 1));
        }
        if (entry.longName.isEmpty())
            continue;
        storedFor.insert(entry.longName, name);
        // The same long folders get the same short ones again.
        const QStringList shortParts = name.split(u'/');
        const QStringList longParts = QFile::decodeName(entry.longName).split(u'/');
        if (shortParts.size() != longParts.size())
            continue;
        for (qsizetype i = 1; i < shortParts.size(); ++i) {
            const QString longFolder = longParts.mid(0, i).join(u'/');
            if (!shortOf.contains(longFolder))
                shortOf.insert(longFolder, shortParts.mid(0, i).join(u'/'));
        }
    }

    for (File &file : files) {
        const QStringList parts = file.entryName.split(u'/');
        QString longPath, shortPath;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString longNext = longPath.isEmpty() ? parts[i] : longPath + u'/' + parts[i];
            const bool last = i == parts.size() - 1;
            QString shortNext;
            if (!last && shortOf.contains(longNext)) {
                shortNext = shortOf.value(longNext);
                QStringList &taken = takenIn[shortPath];
                if (const QString part = shortNext.mid(shortNext.lastIndexOf(u'/') + 1);
                    !taken.contains(part))
                    taken.append(part);
            } else if (last) {
                QStringList &taken = takenIn[shortPath];
                const QHash<QString, bool> &here = storedIn[shortPath];
                const QString again = storedFor.value(file.entryBytes);
                const QString againPart = again.mid(again.lastIndexOf(u'/') + 1);
                const bool sameFolder = again.size() - againPart.size() ==
                                            (shortPath.isEmpty() ? 0 : shortPath.size() + 1) &&
                                        again.startsWith(shortPath);
                QString part;
                if (!again.isEmpty() && sameFolder && !taken.contains(againPart)) {
                    // This very file was shortened before: it replaces its own entry.
                    part = againPart;
                    taken.append(part);
                } else {
                    // A made-up form never takes an entry's place; the part itself in
                    // capitals replaces an entry nobody shortened, as any name replaces its own.
                    part = shortPart(parts[i], taken, [&](const QString &name, bool exact) {
                        const auto it = here.constFind(name);
                        return it != here.cend() && (!exact || *it);
                    });
                }
                shortNext = shortPath.isEmpty() ? part : shortPath + u'/' + part;
            } else {
                // A folder the part names exactly is shared; a made-up form is another
                // folder's, which this one must not join.
                const QSet<QString> &folders = foldersIn[shortPath];
                const QString part =
                    shortPart(parts[i], takenIn[shortPath], [&](const QString &name, bool exact) {
                        return !exact && folders.contains(name);
                    });
                shortNext = shortPath.isEmpty() ? part : shortPath + u'/' + part;
                shortOf.insert(longNext, shortNext);
            }
            longPath = longNext;
            shortPath = shortNext;
        }
        file.longName = file.entryBytes;
        file.entryName = shortPath;
        file.entryBytes = shortPath.toUtf8(); // short names are plain ASCII
        file.rawName = false;
    }
}

Result expand(const QStringList &items, const Options &options)
{
    Expander expander(options);
    for (const QString &item : items) {
        expander.addItem(item);
        if (expander.result.code != 0)
            break;
    }
    Result result = std::move(expander.result);
    if (result.code != 0) {
        result.files.clear();
        result.unreadable.clear();
    } else if (options.shortNames)
        shortenNames(result.files);
    return result;
}

} // namespace ZipSelection

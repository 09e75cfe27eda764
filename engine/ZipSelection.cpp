#include "engine/ZipSelection.h"
#include "engine/Wildcard.h"

#include "engine/ZipCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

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

QString entryNameFor(const QString &path, bool noFolderNames)
{
    QStringList kept;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"." || part == u"..")
            continue;
        kept.append(part);
    }
    if (kept.isEmpty())
        return {};
    return noFolderNames ? kept.last() : kept.join(u'/');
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

QString shortPart(const QString &part, QStringList &taken)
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

    QString name = joined(base.left(8));
    if (!lossy && !taken.contains(name)) {
        taken.append(name);
        return name;
    }
    for (int tail = 1;; ++tail) {
        const QString suffix = u'~' + QString::number(tail);
        name = joined(base.left(8 - suffix.size()) + suffix);
        if (!taken.contains(name)) {
            taken.append(name);
            return name;
        }
    }
}

namespace {

class Expander
{
public:
    explicit Expander(const Options &options) : options_(options) {}

    Result result;

    // `shown` is the path as the item gave it, the base of the entry name.
    void addFile(const QString &diskPath, const QString &shown)
    {
        const QString name = entryNameFor(shown, options_.noFolderNames);
        if (name.isEmpty())
            return;
        if (const auto it = firstPath_.constFind(name); it != firstPath_.cend()) {
            if (QFileInfo(*it).canonicalFilePath() == QFileInfo(diskPath).canonicalFilePath())
                return; // named twice by overlapping items
            if (result.code == 0) {
                result.code = ZipCode::InvalidParameters;
                result.failedItem = diskPath;
            }
            return;
        }
        firstPath_.insert(name, diskPath);
        result.files.append({diskPath, name});
    }

    void addFolder(const QString &dir, const QString &shown, const QString &pattern)
    {
        QDir folder(dir.isEmpty() ? QStringLiteral(".") : dir);
        const auto filter = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QFileInfo &info : folder.entryInfoList(filter, QDir::Name)) {
            // Pipes, sockets and devices hold no file to store; opening a pipe would wait for
            // a writer forever. Links go on to the open, which asks about those to nothing.
            const bool special = !info.isFile() && !info.isSymLink();
            if (!special && nameMatches(pattern, info.fileName()))
                addFile(info.filePath(), join(shown, info.fileName()));
        }
        if (!options_.recurse)
            return;
        // Linked folders are not followed: a link back up would never end.
        const auto dirs = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks;
        for (const QFileInfo &info : folder.entryInfoList(dirs, QDir::Name))
            addFolder(info.filePath(), join(shown, info.fileName()), pattern);
    }

    void addItem(const QString &item)
    {
        const qsizetype slash = item.lastIndexOf(u'/');
        const QString dirPart = slash < 0 ? QString() : item.left(slash + 1);
        const QString namePart = item.mid(slash + 1);
        if (options_.folderContent) {
            // The item is a folder, or a folder and a pattern: all of the folder goes in.
            const QString dir = hasWildcards(namePart) || namePart.isEmpty() ? dirPart : item;
            if (!QFileInfo(dir.isEmpty() ? QStringLiteral(".") : dir).isDir()) {
                fail(ZipCode::FileNotFound, item);
                return;
            }
            addFolder(dir, shownFolder(dir), QStringLiteral("*"));
            return;
        }
        if (hasWildcards(namePart)) {
            if (!dirPart.isEmpty() && !QFileInfo(dirPart).isDir()) {
                fail(ZipCode::FileNotFound, item);
                return;
            }
            addFolder(dirPart, shownFolder(dirPart), namePart);
            return;
        }
        const QFileInfo info(item);
        if (info.isDir())
            addFolder(item, shownFolder(item), QStringLiteral("*"));
        else if (info.isFile())
            addFile(item, join(shownFolder(dirPart), namePart));
        else
            fail(ZipCode::FileNotFound, item);
    }

private:
    // What entry names keep of a folder's path. An absolute folder is the one the user chose:
    // its own name comes first and the path above it (the user's home, say) stays out. A
    // relative one is kept as it was given.
    static QString shownFolder(const QString &dir)
    {
        if (!QDir::isAbsolutePath(dir))
            return dir;
        return QFileInfo(QDir::cleanPath(dir)).fileName();
    }

    static QString join(const QString &dir, const QString &name)
    {
        if (dir.isEmpty())
            return name;
        return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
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
    QHash<QString, QString> firstPath_;
};

void shortenNames(QList<File> &files)
{
    // Short forms are handed out per folder, so two long names in one folder never meet.
    QHash<QString, QStringList> takenIn;
    QHash<QString, QString> shortOf; // long folder path -> its short path
    for (File &file : files) {
        const QStringList parts = file.entryName.split(u'/');
        QString longPath, shortPath;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString longNext = longPath.isEmpty() ? parts[i] : longPath + u'/' + parts[i];
            const bool last = i == parts.size() - 1;
            QString shortNext;
            if (!last && shortOf.contains(longNext)) {
                shortNext = shortOf.value(longNext);
            } else {
                const QString part = shortPart(parts[i], takenIn[shortPath]);
                shortNext = shortPath.isEmpty() ? part : shortPath + u'/' + part;
                if (!last)
                    shortOf.insert(longNext, shortNext);
            }
            longPath = longNext;
            shortPath = shortNext;
        }
        file.entryName = shortPath;
    }
}

} // namespace

Result expand(const QStringList &items, const Options &options)
{
    Expander expander(options);
    for (const QString &item : items) {
        expander.addItem(item);
        if (expander.result.code != 0)
            break;
    }
    Result result = std::move(expander.result);
    if (result.code != 0)
        result.files.clear();
    else if (options.shortNames)
        shortenNames(result.files);
    return result;
}

} // namespace ZipSelection

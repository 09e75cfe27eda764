#include "engine/NameCollisions.h"

#include "engine/ResultCodes.h"

#include <QHash>

std::vector<int> findNameCollisions(const std::vector<EntryTarget> &targets)
{
    struct Claim
    {
        bool file;
        std::size_t pos;
    };
    std::vector<int> codes(targets.size(), UnzipCode::Success);
    QHash<QByteArray, Claim> claims;
    for (std::size_t pos = 0; pos < targets.size(); ++pos) {
        const QByteArray &path = targets[pos].path;
        if (path.isEmpty())
            continue;
        const bool file = !targets[pos].folder;
        bool clash = false;
        for (qsizetype slash = path.indexOf('/'); slash > 0 && !clash;
             slash = path.indexOf('/', slash + 1)) {
            const auto it = claims.constFind(path.left(slash));
            clash = it != claims.cend() && it->file;
        }
        if (!clash) {
            const auto it = claims.find(path);
            if (it != claims.end()) {
                if (it->file && file) {
                    codes[it->pos] = UnzipCode::SameName;
                    it->pos = pos;
                    continue;
                }
                if (!it->file && !file)
                    continue; // a folder twice is one folder
                clash = true;
            }
        }
        if (clash) {
            codes[pos] = UnzipCode::FileFolderClash;
            continue;
        }
        claims.insert(path, {file, pos});
        for (qsizetype slash = path.indexOf('/'); slash > 0; slash = path.indexOf('/', slash + 1)) {
            const QByteArray folder = path.left(slash);
            if (!claims.contains(folder))
                claims.insert(folder, {false, pos});
        }
    }
    return codes;
}

// Extracts the fuzz input as an archive through the unzip control into a fresh folder, the way
// the extract programs do, and checks that nothing lands outside it: no file beside the
// destination, no link inside it that points out of it, nothing but files, folders and links.
// The folder is emptied after every input.
#include "FuzzBudget.h"
#include "FuzzSupport.h"

#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *workDir = nullptr;

// Every entry is written out; keep real bombs from filling the disk or timing out.
constexpr std::uint64_t maxWrittenBytes = 16 * 1024 * 1024;
constexpr qint64 maxEntries = 2000;

void check(bool holds, const char *what, const QString &path = {})
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s %s\n", what, qPrintable(path));
        std::abort();
    }
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

bool inside(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root + u'/');
}

// Whatever the run wrote below `root` stays below it.
void checkTree(const QString &root)
{
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        check(::lstat(QFile::encodeName(path).constData(), &st) == 0, "vanished", path);
        check(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode),
              "neither file, folder nor link", path);
        check(!(st.st_mode & (S_ISUID | S_ISGID)), "set-ID bit", path);
        if (!S_ISLNK(st.st_mode))
            continue;
        char target[4097];
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, 4096);
        check(n >= 0, "unreadable link", path);
        const QString raw = QFile::decodeName(QByteArray(target, int(n)));
        check(!raw.startsWith(u'/'), "absolute link", path);
        const QString resolved = QDir::cleanPath(QFileInfo(path).path() + u'/' + raw);
        check(inside(resolved, root), "link out of the destination", path);
    }
}

// Folders may have been given modes without write or search permission: restore them first.
void empty(const QString &folder)
{
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0700);
    check(QDir(folder).removeRecursively(), "cannot empty the destination", folder);
}

void runAction(UnzipControl &control, Unzip::ActionCode action)
{
    control.set(Unzip::Action, action);
    check(control.get(Unzip::ResultCode).isValid(), "no result code after an action");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    workDir = Fuzz::workFolder("tw-fuzz-extract");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString base = QDir(workDir->path()).canonicalPath();
    const QString archive = base + "/input.zip";
    const QString outer = base + "/out";
    const QString dest = outer + "/dest";
    {
        QFile f(archive);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        check(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
              "short write of the input");
    }
    check(QDir().mkpath(dest), "cannot make the destination");

    UnzipControl control;
    // Overwrite questions are answered yes and no by turns.
    int asked = 0;
    QObject::connect(&control, &UnzipControl::callback, &control,
                     [&asked](Unzip::Callback &event) { event.reply = asked++ % 2; });
    control.set(Unzip::ArchivePath, archive);
    runAction(control, Unzip::Count);
    const qint64 count = control.get(Unzip::EntryCount).toLongLong();
    if (control.get(Unzip::ResultCode).toInt() == UnzipCode::Success && count <= maxEntries) {
        std::uint64_t work = 0;
        for (qint64 i = 0; i < count; ++i) {
            runAction(control, Unzip::NextEntry);
            work = FuzzBudget::add(
                work, FuzzBudget::producible(
                          control.get(Unzip::Method).toInt(),
                          std::uint64_t(control.get(Unzip::UncompressedSize).toLongLong()),
                          std::uint64_t(control.get(Unzip::CompressedSize).toLongLong())));
        }
        if (work <= maxWrittenBytes) {
            control.set(Unzip::EntrySpec, QStringLiteral("*.*"));
            control.set(Unzip::AllSelected, true);
            control.set(Unzip::CurrentOnly, false);
            control.set(Unzip::Destination, dest);
            // The input's size picks the options, so the corpus covers them all.
            control.set(Unzip::DropFolders, size % 3 == 1);
            control.set(Unzip::UpdateOnly, size % 5 == 2);
            control.set(Unzip::UseDecryptCode, size % 2 == 1);
            control.set(Unzip::DecryptCode, QStringLiteral("tarnwick"));
            runAction(control, Unzip::Extract);
            // A second run over the first one's files meets every overwrite path.
            if (size % 4 == 0)
                runAction(control, Unzip::Extract);
        }
    }

    check(namesIn(base) == QStringList({"input.zip", "out"}), "a file beside the destination");
    check(namesIn(outer) == QStringList({"dest"}), "a file beside the destination");
    checkTree(dest);
    empty(outer);
    return 0;
}

// Takes the fuzz input as an existing archive and changes it through the zip control the way
// the main program does: add a file, delete entries by pattern, replace the comment. Each
// action starts from the input again. A change that reports success on an archive the unzip
// control opens must leave one it still opens, and no action may leave files beside it.
#include "FuzzSupport.h"
#include "engine/ResultCodes.h"
#include "engine/UnzipControl.h"
#include "engine/ZipControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *workDir = nullptr;

void check(bool holds, const char *what, const char *action = "")
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s %s\n", action, what);
        std::abort();
    }
}

QString archivePath()
{
    return workDir->filePath("box/input.zip");
}

void writeInput(const std::uint8_t *data, std::size_t size)
{
    QFile f(archivePath());
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
    check(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
          "short write of the input");
}

bool opens()
{
    UnzipControl reader;
    reader.set(Unzip::ArchivePath, archivePath());
    reader.set(Unzip::Action, Unzip::Count);
    return reader.get(Unzip::ResultCode).toInt() == UnzipCode::Success;
}

void checkResult(ZipControl &control, bool openedBefore, const char *action)
{
    const QVariant code = control.get(Zip::ResultCode);
    check(code.isValid(), "no result code after the action", action);
    const QStringList names =
        QDir(workDir->filePath("box"))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    check(names == QStringList{QStringLiteral("input.zip")}, "left files beside the archive",
          action);
    if (code.toInt() != ZipCode::Success || !openedBefore)
        return;
    check(opens(), "succeeded but left an archive that does not open", action);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    workDir = Fuzz::workFolder();
    QDir().mkpath(workDir->filePath("box"));
    QDir().mkpath(workDir->filePath("src"));
    QFile f(workDir->filePath("src/added.txt"));
    check(f.open(QIODevice::WriteOnly), "cannot write the file to add");
    f.write("a file added to a hostile archive\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The size picks the answers and the level, so every input sees each path in turn.
    const int reply = size % 2 ? 1 : 0;
    const auto answer = [reply](Zip::Question &q) { q.reply = reply; };
    writeInput(data, size);
    const bool openedBefore = opens();

    {
        writeInput(data, size);
        ZipControl control;
        QObject::connect(&control, &ZipControl::question, &control, answer);
        control.set(Zip::ArchivePath, archivePath());
        control.set(Zip::ItemList, QString('"' + workDir->filePath("src/added.txt") + '"'));
        control.set(Zip::NoFolderNames, true);
        control.set(Zip::Level, int(size % 11));
        control.set(Zip::Encrypt, size % 3 == 0);
        control.set(Zip::Password, QStringLiteral("tarnwick"));
        control.set(Zip::Action, Zip::Add);
        checkResult(control, openedBefore, "add");
    }
    {
        writeInput(data, size);
        ZipControl control;
        QObject::connect(&control, &ZipControl::question, &control, answer);
        control.set(Zip::ArchivePath, archivePath());
        control.set(Zip::ItemList, size % 3 ? QStringLiteral("\"*a*\" b?") : QStringLiteral("*"));
        control.set(Zip::Action, Zip::Delete);
        checkResult(control, openedBefore, "delete");
    }
    {
        writeInput(data, size);
        ZipControl control;
        QObject::connect(&control, &ZipControl::question, &control, answer);
        control.set(Zip::ArchivePath, archivePath());
        control.set(Zip::ItemList, QString());
        control.set(Zip::SetComment, true);
        control.set(Zip::CommentText, size % 2 ? QString() : QStringLiteral("a new comment"));
        control.set(Zip::Action, Zip::Freshen);
        checkResult(control, openedBefore, "comment");
    }
    return 0;
}

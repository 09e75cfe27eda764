#include "ArchiveBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace ArchiveBuilder {

bool writeFile(const QString &folder, const QString &relativePath, const QByteArray &data)
{
    const QString path = QDir(folder).filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    rng.fillRange(reinterpret_cast<quint32 *>(out.data()), size / 4);
    return out;
}

bool writeFiles(const QString &folder, const QList<QPair<QString, QByteArray>> &files)
{
    for (const auto &[name, data] : files) {
        if (!writeFile(folder, name, data))
            return false;
    }
    return true;
}

bool toolAvailable(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

ToolResult run(const QString &program, const QStringList &arguments, const QString &workingDir,
               int timeoutMs)
{
    ToolResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return result;
    result.started = true;
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    result.output = process.readAll();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

ToolResult zip(const QStringList &arguments, const QString &workingDir)
{
    return run(QStringLiteral("zip"), arguments, workingDir);
}

ToolResult unzip(const QStringList &arguments, const QString &workingDir)
{
    return run(QStringLiteral("unzip"), arguments, workingDir);
}

ToolResult sevenZip(const QStringList &arguments, const QString &workingDir)
{
    return run(QStringLiteral("7zz"), arguments, workingDir);
}

ToolResult bsdtar(const QStringList &arguments, const QString &workingDir)
{
    return run(QStringLiteral("bsdtar"), arguments, workingDir);
}

ToolResult zipFiles(const QString &folder, const QString &archive, const QStringList &names,
                    const QStringList &extraArguments)
{
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-X")};
    arguments << extraArguments << QFileInfo(archive).absoluteFilePath() << names;
    return zip(arguments, folder);
}

QString zipNewFiles(const QString &folder, const QString &archive,
                    const QList<QPair<QString, QByteArray>> &files,
                    const QStringList &extraArguments)
{
    QStringList names;
    for (const auto &f : files)
        names.append(f.first);
    if (!writeFiles(folder, files))
        return {};
    return zipFiles(folder, archive, names, extraArguments).exitCode == 0 ? archive : QString();
}

namespace {
void putLe(QByteArray &out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}
} // namespace

QByteArray declaredSizeArchive(const QList<QByteArray> &names, quint64 uncompressedSize)
{
    // DOS date and time of 2020-01-01 00:00; method 0, CRC 0, no data.
    const auto common = [&](QByteArray &out) {
        putLe(out, 45, 2);     // version needed: zip64
        putLe(out, 0, 2);      // flags
        putLe(out, 0, 2);      // stored
        putLe(out, 0, 2);      // time
        putLe(out, 0x5021, 2); // date
        putLe(out, 0, 4);      // CRC
    };
    QByteArray out;
    QList<quint64> offsets;
    for (const QByteArray &name : names) {
        offsets.append(quint64(out.size()));
        putLe(out, 0x04034b50, 4);
        common(out);
        putLe(out, 0, 4);
        putLe(out, 0, 4);
        putLe(out, quint64(name.size()), 2);
        putLe(out, 0, 2);
        out += name;
    }

    const quint64 centralOffset = quint64(out.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        putLe(out, 0x02014b50, 4);
        putLe(out, 0x0314, 2); // made by Unix
        common(out);
        putLe(out, 0, 4);          // compressed
        putLe(out, 0xFFFFFFFF, 4); // uncompressed: in the zip64 field
        putLe(out, quint64(names[i].size()), 2);
        putLe(out, 12, 2); // extra length
        putLe(out, 0, 2);  // comment
        putLe(out, 0, 2);  // disk
        putLe(out, 0, 2);  // internal attributes
        putLe(out, 0100644u << 16, 4);
        putLe(out, offsets[i], 4);
        out += names[i];
        putLe(out, 0x0001, 2);
        putLe(out, 8, 2);
        putLe(out, uncompressedSize, 8);
    }
    const quint64 centralSize = quint64(out.size()) - centralOffset;

    putLe(out, 0x06054b50, 4);
    putLe(out, 0, 2);
    putLe(out, 0, 2);
    putLe(out, quint64(names.size()), 2);
    putLe(out, quint64(names.size()), 2);
    putLe(out, centralSize, 4);
    putLe(out, centralOffset, 4);
    putLe(out, 0, 2);
    return out;
}

bool codePageArchive(const QString &archive, const QString &encoding, const QStringList &names)
{
    QStringList arguments{QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
class Raw(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.filename.encode(sys.argv[2]), self.flag_bits & ~0x800
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name in sys.argv[3:]:
        text = bytes.fromhex(name).decode('utf-8')
        z.writestr(Raw(text), text.encode('utf-8'))
)"),
                          archive, encoding};
    // Hex keeps the names clear of the locale the arguments pass through.
    for (const QString &name : names)
        arguments << QString::fromLatin1(name.toUtf8().toHex());
    return run(QStringLiteral("python3"), arguments).exitCode == 0;
}

} // namespace ArchiveBuilder

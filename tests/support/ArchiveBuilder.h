#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/// Helpers that make test fixtures: files in a folder, and archives by the peer tools
/// (zip, unzip, 7zz, bsdtar), each run directly with separate arguments.
namespace ArchiveBuilder {

struct ToolResult
{
    bool started = false; ///< false when the program is missing or could not start
    int exitCode = -1;
    QByteArray output; ///< standard output and error, merged
};

/// Writes `data` to folder/relativePath, creating the folders on the way.
bool writeFile(const QString &folder, const QString &relativePath, const QByteArray &data);
/// Writes each (relative path, contents) pair under `folder`.
bool writeFiles(const QString &folder, const QList<QPair<QString, QByteArray>> &files);

/// The contents of `path`, or nothing when it cannot be read.
QByteArray readFile(const QString &path);
/// `size` bytes of repeatable noise (`size` a multiple of 4).
QByteArray randomBytes(int size, quint32 seed);

/// True when `program` is found on PATH.
bool toolAvailable(const QString &program);
/// Runs `program` with `arguments` in `workingDir` (the current folder when empty) and waits.
ToolResult run(const QString &program, const QStringList &arguments, const QString &workingDir = {},
               int timeoutMs = 120000);

ToolResult zip(const QStringList &arguments, const QString &workingDir = {});
ToolResult unzip(const QStringList &arguments, const QString &workingDir = {});
ToolResult sevenZip(const QStringList &arguments, const QString &workingDir = {});
ToolResult bsdtar(const QStringList &arguments, const QString &workingDir = {});

/// Zips `names` (relative to `folder`) into `archive` with zip -q -X, plus `extraArguments`
/// before the names (e.g. "-0", "-P", "secret", "-r").
ToolResult zipFiles(const QString &folder, const QString &archive, const QStringList &names,
                    const QStringList &extraArguments = {});

/// Writes `files` into `folder` and zips them all into `archive` as zipFiles does. The
/// archive's path, or empty when either step failed.
QString zipNewFiles(const QString &folder, const QString &archive,
                    const QList<QPair<QString, QByteArray>> &files,
                    const QStringList &extraArguments = {});

/// An archive whose names are stored in `encoding` (a Python codec such as "cp866") with the
/// UTF-8 flag clear, as old tools wrote them; each entry holds its own name in UTF-8.
bool codePageArchive(const QString &archive, const QString &encoding, const QStringList &names);

/// An archive of empty stored entries, one per name, whose central records each declare
/// `uncompressedSize` in a zip64 field (a hostile size when near 2^64). 128 bytes for one
/// entry of a 9-character name.
QByteArray declaredSizeArchive(const QList<QByteArray> &names, quint64 uncompressedSize);

} // namespace ArchiveBuilder

#include "ExtractHelpers.h"

#include "Craft.h"
#include "tests/support/ArchiveBuilder.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex sinkMutex;
}

void RecordingSink::overallProgress(int percent)
{
    QMutexLocker lock(&sinkMutex);
    overall.push_back(percent);
    if (cancelAtPercent >= 0 && percent >= cancelAtPercent)
        cancel = true;
}

void RecordingSink::itemProgress(int percent)
{
    QMutexLocker lock(&sinkMutex);
    items.push_back(percent);
}

bool RecordingSink::confirmOverwrite(const QString &path, const FileFacts &, const FileFacts &)
{
    QMutexLocker lock(&sinkMutex);
    asked << path;
    return overwriteAnswer;
}

void RecordingSink::entryRefused(const QString &path, int code)
{
    QMutexLocker lock(&sinkMutex);
    refused.append({path, code});
}

int extractAll(const QString &archive, const QString &destination, RecordingSink &sink,
               const RunOptions &options)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    ExtractJob job;
    job.archive = za;
    job.archivePath = archive;
    job.destination = destination;
    const zip_int64_t count = za ? zip_get_num_entries(za, 0) : 0;
    for (zip_int64_t i = 0; i < count; ++i)
        job.entries.push_back(zip_uint64_t(i));
    job.dropFolders = options.dropFolders;
    job.updateOnly = options.updateOnly;
    job.testMode = options.testMode;
    job.password = options.password;
    job.workers = options.workers;
    const int code = runExtraction(job, sink);
    if (za)
        zip_discard(za);
    return code;
}

QStringList allPaths(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

QMap<QString, QString> snapshot(const QString &folder, bool withTimes)
{
    QMap<QString, QString> out;
    for (const QString &rel : allPaths(folder)) {
        const QString path = QDir(folder).filePath(rel);
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QString line = QString::number(st.st_mode, 8);
        if (withTimes && !S_ISLNK(st.st_mode))
            line += u' ' + QString::number(qint64(st.st_mtime));
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n =
                ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            line += u' ' + QString::fromLocal8Bit(target, n > 0 ? n : 0);
        } else if (S_ISREG(st.st_mode)) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            line +=
                u' ' + QString::fromLatin1(
                           QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
        }
        out.insert(rel, line);
    }
    return out;
}

bool python(const QString &script, const QStringList &arguments)
{
    const auto r = ArchiveBuilder::run(QStringLiteral("python3"),
                                       QStringList{QStringLiteral("-c"), script} + arguments);
    if (!r.started || r.exitCode != 0) {
        qWarning().noquote() << r.output;
        return false;
    }
    return true;
}

bool craft(const QString &archive, const QJsonObject &spec)
{
    return python(QString::fromUtf8(craftScript),
                  {archive, QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))});
}

QJsonObject entry(const QString &name, const QString &data)
{
    return QJsonObject{{"name", name}, {"data", data}};
}

#pragma once

#include "engine/Extractor.h"

#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

// A sink that records what the run reported and answers questions as scripted.
class RecordingSink : public ExtractSink
{
public:
    void overallProgress(int percent) override;
    void itemProgress(int percent) override;
    bool confirmOverwrite(const QString &path, const FileFacts &, const FileFacts &) override;
    bool cancelRequested() const override { return cancel.load(); }
    void entryRefused(const QString &path, int code) override;

    std::vector<int> overall;
    std::vector<int> items;
    QStringList asked;
    QList<QPair<QString, int>> refused;
    bool overwriteAnswer = true;
    int cancelAtPercent = -1; ///< ask for a cancel once overall progress reaches this
    std::atomic<bool> cancel{false};
};

struct RunOptions
{
    bool dropFolders = false;
    bool updateOnly = false;
    bool testMode = false;
    std::optional<QByteArray> password;
    int workers = 2;
};

/// Opens `archive` with libzip (as the control does), runs every entry into `destination`.
int extractAll(const QString &archive, const QString &destination, RecordingSink &sink,
               const RunOptions &options = {});

/// One line per path below `folder`: kind, permission bits, time and contents (or link target).
QMap<QString, QString> snapshot(const QString &folder, bool withTimes = true);

/// Every path below `folder`, relative, links not followed.
QStringList allPaths(const QString &folder);

/// Runs python3 with `script` and `arguments`; fails the calling test on a non-zero exit.
bool python(const QString &script, const QStringList &arguments);

/// Writes `archive` from the crafting script's JSON description (see Craft.h).
bool craft(const QString &archive, const QJsonObject &spec);

/// One entry of a crafted archive.
QJsonObject entry(const QString &name, const QString &data);

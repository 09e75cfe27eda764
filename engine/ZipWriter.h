#pragma once

#include <QByteArray>
#include <QString>

#include "engine/ZipControl.h"
#include "engine/ZipRecovery.h"

/// Everything one action of the zip control needs, copied out of its properties.
struct ZipJob
{
    int action = 0; ///< Zip::ActionCode
    QString archivePath;
    QString itemList;
    Zip::EntryNames exactEntries; ///< for a delete: these entries instead of the item list's
    bool selectFiles = false;
    bool folderContent = false;
    bool recurse = false;
    bool noFolderNames = false;
    int level = Zip::DefaultLevel;
    bool useTempFolder = false;
    QString tempFolder;
    bool repairFirst = false;
    bool repairSecond = false;
    bool keepDamaged = false; ///< a recovery keeps the readable part of damaged entries
    bool deleteSources = false;
    bool setComment = false;
    QString comment;
    bool encrypt = false;
    QByteArray password;
    int encryptMethod = Zip::TraditionalEncryption; ///< Zip::EncryptionMethod
    int multiVolume = 0;
    qint64 volumeSize = 0; ///< of a split set; 0 the diskette's
    bool shortNames = false;
    int workers = 2;
};

/// Where a running job reports. Called from the job's thread.
class ZipSink
{
public:
    virtual ~ZipSink() = default;
    virtual void progress(int percent) = 0;
    virtual void itemProgress(int percent) = 0;
    /// A question for the host about `path`: returns its reply (1 yes, anything else no).
    virtual int ask(Zip::QuestionKind kind, const QString &path, const QString &message) = 0;
    virtual bool cancelled() const = 0;
    /// An entry, by its stored name, is being written (entries that are compressed).
    virtual void entryStarted(const QString &name) { Q_UNUSED(name); }
    /// The file the job is about to fail on, and the system's error (0 when there is none).
    virtual void failedOn(const QString &path, int err)
    {
        Q_UNUSED(path);
        Q_UNUSED(err);
    }
};

/// Runs one action (freshen, delete, update, add or repair) to its end. Returns a ZipCode.
/// The archive is replaced only when the new one is complete; otherwise it stays as it was.
/// A repair fills `repair` (when given) with what it found.
int runZipJob(const ZipJob &job, ZipSink &sink, RepairOutcome *repair = nullptr);

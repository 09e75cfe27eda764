#pragma once

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct CentralDirectory;
struct FailureDetail;

/// One extraction or test run over entries of an archive.
struct ExtractJob
{
    /// The archive's directory as the caller read it; used while the file is unchanged since,
    /// read anew otherwise (or when null).
    std::shared_ptr<const CentralDirectory> directory;
    /// Opened read-only by the caller, or null: the run opens libzip itself when an entry needs
    /// it (encrypted, or a method of libzip's). Used by one thread at a time.
    zip_t *archive = nullptr;
    QString archivePath; ///< the same archive, for workers' own file handles
    QString destination; ///< folder to write into; created with its parents if missing
    std::vector<zip_uint64_t> entries;  ///< indices to handle, in central-directory order
    bool dropFolders = false;           ///< write every file directly into destination
    bool updateOnly = false;            ///< skip entries whose file exists and is not older
    bool testMode = false;              ///< read and check every entry, write nothing
    std::optional<QByteArray> password; ///< decrypt code, when one is to be used
    /// Threads that inflate and write in parallel; a test run (which writes nothing) uses at
    /// least as many as the machine has cores, up to 8.
    int workers = 2;
};

/// Size and modification time (seconds since the epoch) of a file about to be replaced, or of
/// the entry replacing it.
struct FileFacts
{
    std::int64_t size = 0;
    std::int64_t mtime = 0;
};

/// The host's answer when an entry's password is missing or does not open it.
struct PasswordAnswer
{
    enum Kind { GiveUp, Use, Skip, Cancel };
    Kind kind = GiveUp;  ///< GiveUp: the entry fails with code 44, as without a question
    QByteArray password; ///< for Use
    bool forAll = false; ///< Use: the password serves the rest of the run's entries too
};

/// What a run reports back. Called from worker threads; the implementation marshals to the
/// control's thread and may block the caller until the handler has answered.
class ExtractSink
{
public:
    virtual ~ExtractSink() = default;
    virtual void overallProgress(int percent) = 0; ///< event 8
    virtual void itemProgress(int percent) = 0;    ///< event 10
    /// Event 9, code 11: whether the existing file `path` (`existing`) gives way to the entry.
    virtual bool confirmOverwrite(const QString &path, const FileFacts &existing,
                                  const FileFacts &entry) = 0;
    virtual bool cancelRequested() const = 0;
    /// An entry, by its stored name, is about to be processed.
    virtual void entryStarted(const QString &name) { Q_UNUSED(name); }
    /// Entry `name` needs a password: none was given, or the one given does not open it.
    virtual PasswordAnswer askPassword(const QString &name)
    {
        Q_UNUSED(name);
        return {};
    }
    /// An entry was not written: `path` is where it would have gone, `code` the reason.
    virtual void entryRefused(const QString &path, int code)
    {
        Q_UNUSED(path);
        Q_UNUSED(code);
    }
};

/// Runs the job; returns the first failure's result code (UnzipCode), 0 when every entry went well.
/// When that failure is one of writing (28, 50) and `failure` is given, it receives the file that
/// could not be written and the system's reason.
int runExtraction(const ExtractJob &job, ExtractSink &sink, FailureDetail *failure = nullptr);

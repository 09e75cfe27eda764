#pragma once

#include "engine/ArchiveControl.h"
#include "engine/ZipRecovery.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

struct ZipJob;

namespace Zip {

/// The level the control starts with, until a host stores Level.
inline constexpr int DefaultLevel = 6;

/// The numbered properties of the zip control. Callers always use these names.
enum Property : int {
    ArchivePath = 1,    ///< T: archive the actions write
    ItemList = 2,       ///< T: names in double quotes one blank apart; bare names with * and ?
    SelectFiles = 4,    ///< B: the items are files, folders and patterns taken as given
    FolderContent = 5,  ///< B: the single item is a folder (or folder/pattern) whose files go in
    Recurse = 7,        ///< B: also the files of subfolders
    Level = 8,          ///< I: 0 store, 1 to 9 deflate levels, 10 the strongest deflate
    UseTempFolder = 10, ///< B: write the new archive in TempFolder, then move it into place
    TempFolder = 11,    ///< T
    RepairFirst = 12,   ///< B: the next action 4 checks the archive strictly, writing nothing
    RepairSecond = 13,  ///< B: the next action 4 recovers what it can into a new archive
    DeleteSources = 15, ///< B: delete the files that went in, once the archive is in place
    NoFolderNames = 17, ///< B: store file names without their folders
    SetComment = 19,    ///< B: actions 1, 3 and 4 replace the archive comment with CommentText
    CommentText = 20,   ///< T
    Encrypt = 33,       ///< B: traditional PKWARE encryption of the entries written
    Password = 34,      ///< T: never shown or logged
    MultiVolume = 36,   ///< I: top bit set asks for a set of diskette volumes; 0 one archive
    NameMode = 37,      ///< I: 96 stores DOS 8.3 names, 64 (or anything else) names as they are
    ResultCode = 38,    ///< I, read: result of the last action, 0 success
    Action = 39,        ///< I: storing a code runs that action
    ExactEntries = 40,  ///< Zip::EntryNames: action 2 deletes exactly these, not the item list's
    KeepDamaged = 41, ///< B: a recovery keeps the readable part of a damaged entry as NAME.damaged
    EncryptMethod = 42, ///< I: how Encrypt encrypts: Zip::EncryptionMethod, traditional unless 1
    VolumeSize = 43,    ///< L: bytes per volume of a split set, 65536 to 2^32 - 1; 0 the diskette's
};

/// Values of Property::EncryptMethod.
enum EncryptionMethod : int {
    TraditionalEncryption = 0, ///< PKWARE's, which every reader opens; weak
    Aes256Encryption = 1,      ///< WinZip AES with a 256-bit key, written as AE-2
};

/// One entry named exactly, for a delete: its stored name, taken literally (no quotes, no
/// wildcards, letter case as stored), and which of the entries of that very name it is (0 the
/// first in the archive's order), as an archive may hold twins.
struct EntryName
{
    QString name;
    int twin = 0;
    bool operator==(const EntryName &) const = default;
};
using EntryNames = QList<EntryName>;

/// Action codes stored into Property::Action.
enum ActionCode : int {
    NoAction = 0,
    Freshen = 1, ///< replace entries whose file on disk is newer
    Delete = 2,  ///< remove the entries named in the item list
    Update = 3,  ///< freshen, and add files the archive does not hold yet
    Add = 4,     ///< add or replace every file named (or repair, with RepairFirst)
};

/// What a question of event 10 is about, so the host need not read its text.
enum class QuestionKind {
    Other,
    Preamble,   ///< the archive has data in front of its entries; change it anyway?
    Unreadable, ///< a chosen file or folder cannot be read (`path`); leave it out and go on?
};

/// Event 10: a question the host answers. `flag` is -1 when the question is a notice whose only
/// sensible answer is to go on; the host writes its title into `title` and 1 (yes, go on) or
/// -1 (no) into `reply`.
struct Question
{
    int arg1 = 0;
    int arg2 = 0;
    int flag = 0; ///< argument 3
    int arg4 = 0;
    QString message; ///< argument 5
    QString title;   ///< argument 6, by reference
    int reply = 0;   ///< argument 7, by reference
    QuestionKind kind = QuestionKind::Other;
    QString path; ///< the file the question is about
};

} // namespace Zip

Q_DECLARE_METATYPE(Zip::EntryNames)

/// The zip control: creates and changes ZIP archives through numbered properties.
/// Storing an action code into Zip::Action runs the action to its end before set() returns
/// (the rules both controls share: ArchiveControl). Event 9 is itemProgress.
/// A changed archive is written to a temporary file and moved over the original only when it
/// is complete, so a failed or killed run leaves the original as it was. A cancel ends the
/// action with code 9 and leaves the archive unchanged.
class ZipControl : public ArchiveControl
{
    Q_OBJECT
public:
    explicit ZipControl(QObject *parent = nullptr);
    ~ZipControl() override;

    void set(Zip::Property property, const QVariant &value);
    QVariant get(Zip::Property property) const;

    /// What the last repair pass (action 4 with RepairFirst or RepairSecond) found and did.
    RepairOutcome lastRepair() const { return lastRepair_; }

    // lastFailure(): a file to add that is missing or cannot be read, with the system's
    // reason, or else the archive itself.

signals:
    void question(Zip::Question &event); ///< event 10

private:
    QVariant coerce(int number, const QVariant &value) const override;
    Outcome runAction(const QVariant &code) override;
    ZipJob job(int action) const;

    RepairOutcome lastRepair_;
};

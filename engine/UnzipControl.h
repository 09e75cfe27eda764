#pragma once

#include "engine/ArchiveControl.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace Unzip {

/// The numbered properties of the unzip control. Callers always use these names.
enum Property : int {
    ArchivePath = 1, ///< T: archive for the following actions
    EntrySpec = 2,   ///< T: "*.*" or a pattern with * and ?
    EntryIndex = 3,  ///< I: entry for actions 7 and 8; -1 none
    Destination = 4, ///< T: destination folder of action 8
    Prop5 = 5,       // PropN: stored by the host's reset only; accepted and kept (see .cpp)
    AllSelected = 6, ///< B: action 8 works on the entries of EntrySpec
    CurrentOnly = 7, ///< B: action 8 works on the entry of EntryIndex only
    Prop8 = 8,
    UpdateOnly = 9, ///< B: write an entry only when it is newer or missing
    Prop10 = 10,
    Prop11 = 11,
    TestMode = 12,    ///< B: read and check instead of writing
    DropFolders = 13, ///< B: true unless folder names are restored
    Prop14 = 14,
    Prop15 = 15,
    EntryCount = 16, ///< I (64-bit here): number of entries after action 1
    Comment = 17,    ///< T: archive comment after actions 5 and 6
    Prop18 = 18,
    Prop19 = 19,
    UseDecryptCode = 20, ///< B
    DecryptCode = 21,    ///< T
    Prop22 = 22,
    Prop23 = 23,
    ResultCode = 24,       ///< I: result of the last action, 0 success
    FoundIndex = 25,       ///< I: entry found by action 7
    UncompressedSize = 26, ///< L (64-bit here)
    CompressedSize = 27,   ///< L (64-bit here)
    Method = 28,           ///< I: ZIP method number of the current entry
    EntryCrc = 29,         ///< L: CRC-32 of the current entry (engine's own fill)
    EntryNumber = 30,      ///< I: index of the current entry, -1 before the first (own fill)
    DateTime = 31,         ///< T: "mm/dd/yy  hh:mm"
    StoredName = 32,       ///< T: stored name, "/" separators
    Encrypted = 33,        ///< I: 1 when the current entry is encrypted (engine's own fill)
    Action = 34,           ///< I: storing a code runs that action
    Prop35 = 35,
    Prop42 = 42,
    Prop45 = 45,
    Prop46 = 46,
    Prop47 = 47,
    Prop49 = 49,
    Prop50 = 50,
};

/// Action codes stored into Property::Action.
enum ActionCode : int {
    NoAction = 0,
    Count = 1,
    NextEntry = 2,
    CommentPrepare = 5,
    CommentRead = 6,
    LookUp = 7,
    Extract = 8,
};

/// Event 9: a question or notice from the control. code 11 asks whether to overwrite
/// existing file `path` (reply 1 = yes, anything else skips it). code 20 tells that an entry
/// The overwrite question carries the existing file's and the entry's size and time (seconds since
/// the epoch) in the fields below. code 20 tells that an entry
/// was not written: arg5 is where it would have gone, arg2 the result code saying why; the
/// reply is not read. code 22 comes before an extraction writes anything, when its entries
/// need more than the destination arg5 has free (neededBytes, freeBytes): reply 1 goes on,
/// anything else ends the action with code 48 and nothing written.
namespace CallbackCode {
enum : int { Overwrite = 11, Refused = 20, Password = 21, NoSpace = 22 };
}

/// Replies to code 21, which asks for the password of entry arg5 (none was given, or it does
/// not open the entry); the worker waits for the answer. Any other reply fails the entry (44).
namespace PasswordReply {
enum : int { Use = 1, Skip = 2, Cancel = 3 };
}

struct Callback
{
    int code = 0;
    int arg2 = 0;
    int arg3 = 0;
    int arg4 = 0;
    QString arg5;  ///< the file or entry the callback is about
    QString text;  ///< argument 6, by reference: the host writes its title
    int reply = 0; ///< argument 7, by reference
    qint64 existingSize = 0;
    qint64 existingTime = 0;
    qint64 entrySize = 0;
    qint64 entryTime = 0;
    QString password;       ///< code 21, reply Use: the password to try
    bool forAll = false;    ///< code 21, reply Use: it serves the rest of the run too
    qint64 neededBytes = 0; ///< code 22: what the entries to write declare
    qint64 freeBytes = 0;   ///< code 22: what the destination has free
};

} // namespace Unzip

/// The unzip control: reads, lists, tests and extracts ZIP archives through numbered properties.
/// Storing an action code into Property::Action runs the action to its end before set() returns
/// (the rules both controls share: ArchiveControl). Event 10 is itemProgress. A cancel ends the
/// action with code 48.
class EntryTable;

class UnzipControl : public ArchiveControl
{
    Q_OBJECT
public:
    explicit UnzipControl(QObject *parent = nullptr);
    ~UnzipControl() override;

    void set(Unzip::Property property, const QVariant &value);
    QVariant get(Unzip::Property property) const;

    /// Every entry of the archive that the last action 1 opened, in columns: the batch form of
    /// action 2 and its properties for a listing. Action 1 reads it, so asking costs nothing;
    /// after a change of the name code page the archive is read again. Null when no archive is
    /// open.
    std::shared_ptr<const EntryTable> entryTable() const;

    // setWorkerCount(): threads that inflate and write (or test) during action 8; by default
    // as many as the machine has cores, up to 8 (WorkerCount).
    // lastFailure(): the archive that could not be opened or read, or the file that could not
    // be written, with the reason.

signals:
    void callback(Unzip::Callback &event); ///< event 9

private:
    QVariant coerce(int number, const QVariant &value) const override;
    void stored(int number) override;
    Outcome runAction(const QVariant &code) override;

    struct State;
    std::unique_ptr<State> d;
};

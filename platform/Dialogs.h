#pragma once

#include "platform/ProgramName.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

/// Message-box flags and replies, with the toolkit's numbers.
namespace MsgBox {
enum Flag : int {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};
enum Reply : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
/// Mask of the button-set bits and of the icon bits in a flags value.
inline constexpr int ButtonsMask = 7;
inline constexpr int IconMask = 112;
} // namespace MsgBox

/// Shows `text` in a message box titled ProgramName; `flags` = buttons + icon. Returns the reply.
int msgBox(const QString &text, int flags = MsgBox::OkOnly);

/// Replies to the question asked before an existing file is replaced (shared/ReplaceDialog).
namespace ReplaceReply {
enum : int { Yes = MsgBox::Yes, No = MsgBox::No, YesToAll = 10, NoToAll = 11 };
}

/// Asks `text` with Yes and No and a check box `checkText` (unchecked at first); Escape answers
/// No. nullopt: No; otherwise whether the box was checked.
std::optional<bool> askWithCheckBox(const QString &text, const QString &checkText);

/// The answer to the password question: reply is a PasswordReply of the unzip control's
/// (1 use `password`, 2 skip the entry, 3 cancel the run).
struct PasswordQuestionAnswer
{
    int reply = 3;
    QString password;
    bool forAll = false;
};

/// File-dialog flags, with the toolkit's numbers.
namespace FileDialogFlag {
enum : int { HideReadOnly = 4, PathMustExist = 2048, FileMustExist = 4096 };
}

/// The fields of a file-open (or save-as) request, as the caller fills them.
struct FileDialogRequest
{
    QString title;
    QStringList filters; ///< pairs flattened: description, pattern, description, pattern...
    int filterIndex = 1; ///< 1-based pair index
    QString initialDir;
    QString defaultExt;
    QString fileName; ///< initial file name
    int flags = 0;    ///< 4 hide read-only, 2048 path must exist, 4096 file must exist
};

/// Turns flattened (description, pattern) pairs into Qt name filters: "Zip Files (*.zip)".
/// Patterns separated by ";" become blank-separated; an odd trailing description is dropped.
QStringList toQtNameFilters(const QStringList &pairs);

/// Shows the file dialog; the chosen full path, or nullopt on cancel.
std::optional<QString> openFileDialog(QWidget *owner, const FileDialogRequest &request);

/// Shows the folder browser; the chosen folder, or the empty text on cancel.
QString browseForFolder(QWidget *owner, const QString &title);

/// Replaces the real dialogs (tests install a scripted one); nullptr restores the real ones.
class DialogResponder
{
public:
    virtual ~DialogResponder() = default;
    virtual int messageBox(const QString &text, int flags) = 0;
    virtual std::optional<QString> openFile(const FileDialogRequest &request) = 0;
    virtual QString browseFolder(const QString &title) = 0;
    virtual int replaceQuestion(const QString &text) = 0;
    virtual PasswordQuestionAnswer passwordQuestion(const QString &text) = 0;
    /// By default answered as a Yes/No message box, the box left unchecked.
    virtual std::optional<bool> checkBoxQuestion(const QString &text, const QString &checkText)
    {
        Q_UNUSED(checkText);
        if (messageBox(text, MsgBox::YesNo | MsgBox::Question) == MsgBox::Yes)
            return false;
        return std::nullopt;
    }
};
void setDialogResponder(DialogResponder *responder);
DialogResponder *dialogResponder();

#pragma once

#include <QString>
#include <QStringList>

namespace Unzip {
struct Callback;
}

/// Answers the unzip control's password question (code 21) for one run: asks the user in a
/// small dialog (or the installed responder); a password given for every entry is kept for the
/// run only, never stored. Remembers the entries skipped.
class PasswordAsker
{
public:
    void start();
    /// Fills the reply, password and forAll of a code-21 event.
    void answer(Unzip::Callback &event);
    /// The notice naming the skipped entries, or the empty text when none was skipped.
    QString skippedNotice() const;
    qsizetype skippedCount() const { return skipped_.size(); }

private:
    QStringList skipped_;
};

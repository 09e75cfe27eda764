#pragma once

#include <QString>

namespace Unzip {
struct Callback;
}

/// The question before the existing file of an overwrite event is replaced, as plain text (what
/// a dialog responder is given).
QString replaceQuestionText(const Unzip::Callback &event);

/// Answers the unzip control's overwrite questions through one run. While asking is off every
/// question gets the program's own fixed answer; while on, the user is asked, and Yes to All or
/// No to All answers the rest of the run.
class ReplaceAsker
{
public:
    /// Starts a run; `ask` turns the question on ("Ask before replacing existing files").
    void start(bool ask);
    /// The reply for an overwrite event: 1 replaces, 0 keeps the existing file. `fallback` is
    /// the answer while asking is off.
    int reply(const Unzip::Callback &event, int fallback);

private:
    bool ask_ = false;
    int forAll_ = -1; ///< the answer for the rest of the run, or -1 to ask
};

/// The setting "Ask before replacing existing files", as the extract programs read it.
bool askBeforeReplacing();

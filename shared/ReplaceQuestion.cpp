#include "shared/ReplaceQuestion.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "shared/ReplaceDialog.h"
#include "shared/ReplaceTexts.h"
#include "shared/Settings.h"
#include "shared/SettingsKeys.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>

namespace {

QString fileLine(const QString &label, qint64 size, qint64 seconds)
{
    return label + QLatin1Char(' ') + ReplaceText::size().arg(QLocale::system().toString(size)) +
           QStringLiteral(", ") +
           ReplaceText::date().arg(QLocale::system().toString(
               QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat));
}

int askReplace(const Unzip::Callback &event)
{
    if (DialogResponder *responder = dialogResponder())
        return responder->replaceQuestion(replaceQuestionText(event));
    ReplaceDialog dialog(event, QApplication::activeWindow());
    return dialog.ask();
}

} // namespace

QString replaceQuestionText(const Unzip::Callback &event)
{
    return ReplaceText::exists().arg(event.arg5) + QStringLiteral("\n\n") +
           fileLine(ReplaceText::existingLabel(), event.existingSize, event.existingTime) +
           QLatin1Char('\n') +
           fileLine(ReplaceText::entryLabel(), event.entrySize, event.entryTime) +
           QStringLiteral("\n\n") + ReplaceText::ask();
}

void ReplaceAsker::start(bool ask)
{
    ask_ = ask;
    forAll_ = -1;
}

int ReplaceAsker::reply(const Unzip::Callback &event, int fallback)
{
    if (!ask_)
        return fallback;
    if (forAll_ >= 0)
        return forAll_;
    switch (askReplace(event)) {
    case ReplaceReply::Yes:
        return 1;
    case ReplaceReply::YesToAll:
        forAll_ = 1;
        return 1;
    case ReplaceReply::NoToAll:
        forAll_ = 0;
        return 0;
    default:
        return 0;
    }
}

bool askBeforeReplacing()
{
    return readFlag(QLatin1String(Section::UnZipOptions), QLatin1String(Key::AskReplace)) != 0;
}

#include "shared/ReplaceQuestion.h"

#include "engine/UnzipControl.h"
#include "platform/Dialogs.h"
#include "shared/ReplaceTexts.h"
#include "shared/Settings.h"
#include "shared/SettingsKeys.h"

#include <QDateTime>
#include <QLocale>

namespace {

QString dateText(qint64 seconds)
{
    return QLocale::system().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat);
}

} // namespace

QString replaceQuestionText(const Unzip::Callback &event)
{
    return QString::fromLatin1(ReplaceQuestionText)
        .arg(event.arg5)
        .arg(event.existingSize)
        .arg(dateText(event.existingTime))
        .arg(event.entrySize)
        .arg(dateText(event.entryTime));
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
    switch (askReplace(replaceQuestionText(event))) {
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
